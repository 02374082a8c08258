#pragma once

// An in-memory Forms world for tests: a fake adapter API object (`IQltOpenApi`) on a small
// catalogue, and fake objects (`IQltFileObject`) for the nodes of modules that a test builds.
// Owned children hang in ordered lists from object-valued properties; one property only refers
// to an object owned elsewhere; object library tabs hold members by position. Every call that
// changes something is recorded in `Calls`, and chosen calls can be made to fail or throw.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com.h"
#include "typelib/qlt_interfaces.h"

// Object type numbers of the fake catalogue.
enum TFakeType : int32_t {
    fkAny = 0,
    fkFormModule = 1,
    fkBlock = 2,
    fkItem = 3,
    fkTrigger = 4,
    fkCanvas = 5,
    fkAttLib = 6,
    fkObjLib = 7,
    fkObjLibTab = 8,
    fkCoord = 9,
    fkMaxType = fkCoord,
};

// Property numbers of the fake catalogue. fpNext and fpOwner are not parsable; fpItemCanvas
// refers to a canvas owned by the module; fpHeight is read-only for items.
enum TFakeProp : int32_t {
    fpNone = 0,  // type Unknown
    fpName = 1,
    fpVisible = 2,
    fpWidth = 3,
    fpPrompt = 4,
    fpTriggerText = 5,
    fpBlocks = 6,
    fpItems = 7,
    fpTriggers = 8,
    fpNext = 9,
    fpOwner = 10,
    fpCanvases = 11,
    fpItemCanvas = 12,
    fpHeight = 13,
    fpHint = 14,
    fpAttLibs = 15,
    fpLibTabs = 16,
    fpMaxProp = fpLibTabs,
};

// What a fault does to the call it hits.
enum class TFaultKind {
    Status,   // the call answers S_OK with this status in Result (or fails where it has none)
    Failure,  // the call answers DISP_E_EXCEPTION with a message
    Throw,    // the call throws std::runtime_error with the message
};

struct TFakeFault {
    std::string call;    // method name, e.g. "GetTextProp"
    std::string object;  // object name, empty for any
    int32_t prop = -1;   // property number, -1 for any
    TFaultKind kind = TFaultKind::Status;
    int32_t status = 1;
    std::string message = "fake fault";
};

struct TFakeNode {
    int32_t handle = 0;
    int32_t type = 0;
    std::string name;
    int32_t owner = 0;
    int32_t module = 0;
    std::map<int32_t, bool> bools;
    std::map<int32_t, int32_t> nums;
    std::map<int32_t, std::string> texts;
    std::map<int32_t, std::vector<int32_t>> lists;  // owned children per object property
    std::map<int32_t, int32_t> refs;                // object properties referring elsewhere
    std::vector<int32_t> members;                   // library tab members by position
    int32_t realObj = 0;                            // object group child: its real object
    int32_t subclassedFrom = 0;
    bool deleted = false;
    // Modules only.
    std::string fileName;
    bool loaded = false;
    int32_t saveResult = 0;
    int32_t compileResult = 0;
};

class TFakeForms : public std::enable_shared_from_this<TFakeForms> {
  public:
    // Building the world. Objects are appended to the list of their type under `owner`.
    int32_t AddModule(const std::string& fileName, const std::string& name,
                      int32_t type = fkFormModule);
    int32_t Add(int32_t owner, int32_t type, const std::string& name);
    int32_t AddMember(int32_t tab, int32_t type, const std::string& name);
    void SetBool(int32_t h, int32_t p, bool v) { Node(h).bools[p] = v; }
    void SetNum(int32_t h, int32_t p, int32_t v) { Node(h).nums[p] = v; }
    void SetText(int32_t h, int32_t p, const std::string& v) { Node(h).texts[p] = v; }
    void SetRef(int32_t h, int32_t p, int32_t target) { Node(h).refs[p] = target; }

    TFakeNode& Node(int32_t h) { return nodes_.at(h); }
    // The node reached from a module by a dotted path of names ("BLK.ITEM1"); 0 if none.
    int32_t Find(int32_t module, const std::string& path) const;
    // The owned children of `h` under `p`, by name.
    std::vector<std::string> ChildNames(int32_t h, int32_t p) const;

    void AddFault(TFakeFault fault) { faults_.push_back(std::move(fault)); }
    // Applies a fault that matches; returns true when the call must answer `hr` at once.
    bool ApplyFault(const char* call, const TFakeNode* node, int32_t prop, int32_t* result,
                    HRESULT& hr);

    // Creates the API object and object wrappers (counted references owned by the caller).
    TComPtr<IQltOpenApi> CreateApi();
    TComPtr<IQltFileObject> Wrap(int32_t h);

    // Recorded calls that change something, loads, saves, compiles and closes, one line each.
    std::vector<std::string> Calls;
    // How many property values were read.
    int PropReads = 0;
    // Calls on an object of a module that is not loaded (closed or never loaded).
    int UseAfterClose = 0;
    // Wrappers alive now.
    int LiveObjects = 0;

    int32_t ConnectResult = 0;
    int32_t LoadMissingStatus = 1;
    bool ParseOlt = true;
    std::string LibName = "fakelib";

    // Catalogue.
    static const char* TypeConstName(int32_t type);
    static const char* PropName(int32_t prop);
    static int32_t PropType(int32_t prop);
    static bool TypeHasProp(int32_t type, int32_t prop);
    static bool IsReadOnly(int32_t type, int32_t prop);
    static int32_t ListPropOf(int32_t type);
    static QltObjectType QltTypeOf(int32_t type);
    static const std::vector<int32_t>& TypeProps(int32_t type);

    // Internal operations used by the wrappers.
    int32_t NewNode(int32_t owner, int32_t type, const std::string& name);
    int32_t CopySubtree(int32_t source, int32_t newOwner, const std::string& name);
    void DeleteSubtree(int32_t h);
    int32_t NextSibling(int32_t h) const;
    int32_t LoadModule(const std::string& fileName);
    std::string ErrorText(int32_t code) const;

  private:
    std::map<int32_t, TFakeNode> nodes_;
    std::vector<TFakeFault> faults_;
    int32_t nextHandle_ = 100;
};
