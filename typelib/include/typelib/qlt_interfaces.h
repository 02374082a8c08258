#pragma once

// The adapter contract: the three interfaces through which the program drives a Forms release,
// the enumerations, the identifiers and the property type codes.
//
// Binding conventions:
// - Every method returns an HRESULT. S_OK in the normal case, also when the Open API reports a
//   failure, which travels in the `Result` status (0 success, other codes as GetErrorText
//   explains). An unexpected failure inside the adapter returns a failing HRESULT with a
//   message (SetErrorMessage / TakeErrorMessage).
// - The last pointer argument of a method is its return value; other pointer arguments are out
//   values. Out objects are counted references owned by the caller (receive them in a TComPtr).
// - Booleans are VARIANT_BOOL: -1 true, 0 false; callers test for non-zero.
// - Strings are UTF-8; an empty string stands for no text.
// - Methods are declared in vtable slot order; each comment gives the dispatch identifier.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com.h"

enum QltObjectType : int32_t {
    qotNull = 0,
    qotAlert = 1,
    qotBlock = 3,
    qotCanvas = 4,
    qotFormModule = 12,
    qotItem = 15,
    qotLov = 18,
    qotLovColumn = 19,
    qotObjLib = 25,
    qotObjLibTab = 26,
    qotRadioButton = 30,
    qotTabPage = 35,
    qotWindow = 40,
};

enum QltFunction : int32_t {
    qfnNull = 0,
    qfnParseOLB = 1,  // walk an object library's objects directly
    qfnParseOLT = 2,  // walk an object library tab's objects by position
};

enum QltPropClass : int32_t {
    qpcCode = 0,         // properties that hold PL/SQL code
    qpcDisplayText = 1,  // properties that hold texts shown to the end user
};

// Property type codes answered by GetFPType.
enum QltPropType : int32_t {
    qptUnknown = 0,
    qptBoolean = 1,
    qptNumeric = 2,
    qptText = 3,
    qptObject = 4,
};

// Numbers from this one up stand for enumeration values whose names are in no list of the
// catalogue (kept as the module file writes them); GetFPValueName answers their text.
inline constexpr int32_t kQltFirstUnlistedValue = 0x10000;

inline constexpr GUID LIBID_QltLib = GuidLiteral("{30B3BD0D-5D57-488D-B0F0-4BAFA8A33590}");
inline constexpr GUID IID_IQltOpenApi = GuidLiteral("{453AA3E2-08D7-42E9-A612-0ACB15D322C5}");
inline constexpr GUID IID_IQltObject = GuidLiteral("{B84E762A-E5A4-4AD3-BBC5-35510DEADE49}");
inline constexpr GUID IID_IQltFileObject = GuidLiteral("{6B955415-36FA-4B89-8FDF-1EC7D8B0FD6E}");
inline constexpr GUID IID_IQltPropValues = GuidLiteral("{AFA83023-513A-49BD-BE44-5A5089FFD6D4}");
inline constexpr GUID IID_IQltBulkReads = GuidLiteral("{5C0E9B71-2D4A-4F83-9E16-7B3A8C2D1F05}");
inline constexpr GUID GUID_QltObjectType = GuidLiteral("{51830E23-E9CC-4FAC-84C0-D9FE568F5DA9}");
inline constexpr GUID GUID_QltFunction = GuidLiteral("{308BB691-EAC5-49F9-B1F7-73A43258DE49}");
inline constexpr GUID GUID_QltPropClass = GuidLiteral("{AD6A951C-B280-4808-9028-C13959AAE910}");
// The component category in which every adapter registers its API class.
inline constexpr GUID CATID_QltOpenApi = GuidLiteral("{ADE636E4-37EB-428F-9390-C2EBD9F3EF86}");
inline constexpr const char* kQltOpenApiCategoryName = "QLT Open API";

struct IQltObject;
struct IQltFileObject;

struct IQltOpenApi : IUnknown {
    virtual HRESULT Initialize() = 0;                                   // id 1
    virtual HRESULT Finalize() = 0;                                     // id 2
    virtual HRESULT GetFFOMax(int32_t* max) = 0;                        // id 3
    virtual HRESULT GetFPMax(int32_t* max) = 0;                         // id 4
    virtual HRESULT GetSelectableFFO(int32_t iFFO, int32_t* uFFO) = 0;  // id 5
    virtual HRESULT GetFFOName(int32_t uFFO, std::string* name) = 0;    // id 6
    virtual HRESULT GetFPName(int32_t uFP, std::string* name) = 0;      // id 7
    virtual HRESULT GetFPType(int32_t uFP, int32_t* type) = 0;          // id 8
    virtual HRESULT GetFFONextFP(int32_t uFFO, int32_t iFP, int32_t* uFP,
                                 VARIANT_BOOL* found) = 0;                            // id 9
    virtual HRESULT GetFPFromConstName(const std::string& sConst, int32_t* uFP) = 0;  // id 11
    virtual HRESULT IsFPParsable(int32_t uFP, VARIANT_BOOL* parsable) = 0;            // id 12
    virtual HRESULT Connect(const std::string& sConnect, int32_t* Result) = 0;        // id 13
    virtual HRESULT Disconnect(int32_t* Result) = 0;                                  // id 14
    virtual HRESULT LoadFile(const std::string& sFilename, IQltFileObject** obj,
                             int32_t* Result) = 0;                                        // id 15
    virtual HRESULT GetErrorText(int32_t uError, std::string* text) = 0;                  // id 17
    virtual HRESULT IsFPReadOnly(int32_t uFFO, int32_t uFP, VARIANT_BOOL* readOnly) = 0;  // id 18
    virtual HRESULT GetLibName(std::string* name) = 0;                                    // id 19
    virtual HRESULT GetBuilderVersion(int32_t* uVersion, int32_t* Result) = 0;            // id 20
    virtual HRESULT IsValidFilename(const std::string& sFilename,
                                    VARIANT_BOOL* valid) = 0;                            // id 10
    virtual HRESULT GetFPValueName(int32_t uFP, int32_t uValue, std::string* name) = 0;  // id 16
    virtual HRESULT GetClassFP(QltPropClass uClass, int32_t uIndex, int32_t* uFP) = 0;   // id 21
    virtual HRESULT IsValidChildType(int32_t uFFOParent, int32_t uFFOChild,
                                     VARIANT_BOOL* valid) = 0;                      // id 22
    virtual HRESULT IsImplemented(QltFunction qfn, VARIANT_BOOL* implemented) = 0;  // id 23
    virtual HRESULT GetDisplayTextFPCode(int32_t uFFO, int32_t uFP,
                                         std::string* code) = 0;  // id 24
    virtual HRESULT CreateCoordSys(int32_t uCoordSys, int32_t uRealUnit,
                                   VARIANT_BOOL bDefaultFontScaling, int32_t uCellWidth,
                                   int32_t uCellHeight, IQltObject** oCoordSys,
                                   int32_t* Result) = 0;  // id 25

  protected:
    ~IQltOpenApi() = default;
};

struct IQltObject : IUnknown {
    virtual HRESULT QueryType(int32_t* type) = 0;                                        // id 1
    virtual HRESULT GetBoolProp(int32_t uFP, VARIANT_BOOL* b, int32_t* Result) = 0;      // id 2
    virtual HRESULT GetNumProp(int32_t uFP, int32_t* n, int32_t* Result) = 0;            // id 3
    virtual HRESULT GetTextProp(int32_t uFP, std::string* sText, int32_t* Result) = 0;   // id 4
    virtual HRESULT GetObjProp(int32_t uFP, IQltObject** obj, int32_t* Result) = 0;      // id 5
    virtual HRESULT SetBoolProp(int32_t uFP, VARIANT_BOOL bValue, int32_t* Result) = 0;  // id 6
    virtual HRESULT SetNumProp(int32_t uFP, int32_t nValue, int32_t* Result) = 0;        // id 7
    virtual HRESULT SetTextProp(int32_t uFP, const std::string& sText,
                                int32_t* Result) = 0;                               // id 8
    virtual HRESULT SetObjProp(int32_t uFP, IQltObject* obj, int32_t* Result) = 0;  // id 9
    virtual HRESULT GetName(std::string* name) = 0;                                 // id 10
    virtual HRESULT HasProp(int32_t uFP, VARIANT_BOOL* has) = 0;                    // id 11
    virtual HRESULT GetOwner(IQltObject** owner) = 0;                               // id 12
    virtual HRESULT GetNext(IQltObject** next) = 0;                                 // id 13
    virtual HRESULT GetData(int32_t* handle) = 0;                                   // id 14
    virtual HRESULT Delete(int32_t* Result) = 0;                                    // id 15
    virtual HRESULT Duplicate(IQltObject* objNewOwner, const std::string& sName, IQltObject** obj,
                              int32_t* Result) = 0;  // id 16
    virtual HRESULT Replicate(IQltObject* objNewOwner, const std::string& sName, IQltObject** obj,
                              int32_t* Result) = 0;  // id 17
    virtual HRESULT SubClass(IQltObject* objParent, VARIANT_BOOL bKeepPath,
                             int32_t* Result) = 0;  // id 18
    virtual HRESULT CreateObject(int32_t uFFOType, const std::string& sName, IQltObject** obj,
                                 int32_t* Result) = 0;  // id 19
    virtual HRESULT AttachLibrary(const std::string& sName, IQltFileObject** obj,
                                  int32_t* Result) = 0;                                 // id 20
    virtual HRESULT FindObjByPos(int32_t uPos, IQltObject** obj, int32_t* Result) = 0;  // id 21
    virtual HRESULT GetFirstOlt(IQltObject** tab) = 0;                                  // id 22
    virtual HRESULT FindObject(int32_t uFFOType, const std::string& sName, IQltObject** obj,
                               int32_t* Result) = 0;                       // id 23
    virtual HRESULT GetOgcRealObj(IQltObject** real) = 0;                  // id 24
    virtual HRESULT CanSubClass(VARIANT_BOOL* can) = 0;                    // id 25
    virtual HRESULT IsObjectType(QltObjectType ot, VARIANT_BOOL* is) = 0;  // id 26

  protected:
    ~IQltObject() = default;
};

struct IQltFileObject : IQltObject {
    virtual HRESULT CompileFile(int32_t* Result) = 0;                            // id 30
    virtual HRESULT Save(int32_t* Result) = 0;                                   // id 31
    virtual HRESULT Close() = 0;                                                 // id 32
    virtual HRESULT SetCoordSystem(IQltObject* oCoordSys, int32_t* Result) = 0;  // id 33

  protected:
    ~IQltFileObject() = default;
};

// A property value found by IQltPropValues::GetPropValues.
struct QltPropValue {
    int32_t Index = 0;   // the position of its property in the request
    int32_t Result = 0;  // the status of the read
    int32_t Number = 0;  // when Result is 0: a Boolean (0 or 1) or a number
    std::string Text;    // when Result is 0: the text of a property read as text
};

// A bulk read that an adapter's API object may offer besides IQltOpenApi (ask with
// QueryInterface): many simple property values of one object in one call, for walks that only
// read. The answers are those of HasProp and GetBoolProp/GetNumProp/GetTextProp one by one.
struct IQltPropValues : IUnknown {
    // Reads the `count` properties uFPs[i] of `obj`, each as the type uTypes[i] (qptBoolean,
    // qptNumeric or qptText): `values` (room for `count`) gets one entry per property that
    // the object has, in request order, and `found` their number.
    virtual HRESULT GetPropValues(IQltObject* obj, int32_t count, const int32_t* uFPs,
                                  const int32_t* uTypes, QltPropValue* values, int32_t* found) = 0;

  protected:
    ~IQltPropValues() = default;
};

// An object found by IQltBulkReads::GetChildren; the caller owns a reference to Object.
struct QltChild {
    int32_t Index = 0;  // the position in the request of the property that leads to it
    IQltObject* Object = nullptr;
    int32_t Type = 0;
    std::string Name;
};

// An object read by IQltBulkReads::ReadTree.
struct QltTreeObject {
    int32_t Owner = -1;  // the position of its owner in the answer; -1 for the object read
    int32_t Index = -1;  // the position of the property that leads to it among the child
                         // properties of the request; -1 likewise
    int32_t Type = 0;
    int32_t Name = -1;       // GetName: where it starts in Texts; -1 for none
    int32_t Shared = 0;      // the number of its shared entries, as GetValueChanges answers it
    int32_t FirstValue = 0;  // its own entries are Values[FirstValue .. + ValueCount)
    int32_t ValueCount = 0;
};

// A value entry of IQltBulkReads::ReadTree: QltPropValue with its text in QltTree::Texts.
struct QltTreeValue {
    int32_t Index = 0;
    int32_t Result = 0;
    int32_t Number = 0;
    int32_t Text = -1;  // where the text starts in Texts; -1 unless a text was read
};

// What IQltBulkReads::ReadTree answers; each text in Texts ends with a zero.
struct QltTree {
    std::vector<QltTreeObject> Objects;
    std::vector<QltTreeValue> Values;
    std::string Texts;
};

// Reads that an adapter's API object may offer besides IQltOpenApi and IQltPropValues (ask
// with QueryInterface), for walks that read a whole module and change nothing: an object's
// values as the part that objects of its kind share plus its own, and an object's owned
// children in one call. The answers are those of the calls one by one.
struct IQltBulkReads : IUnknown {
    // GetPropValues split in two: `shared` gets a number that names the entries that objects
    // of the object's kind share (read them once with GetSharedValues), and `values` the
    // object's own entries, in request order. The whole answer of GetPropValues is the shared
    // entries, each replaced by the own entry of the same Index, with the other own entries
    // among them. With `shared` 0, `values` is the whole answer.
    virtual HRESULT GetValueChanges(IQltObject* obj, int32_t count, const int32_t* uFPs,
                                    const int32_t* uTypes, int32_t* shared, QltPropValue* values,
                                    int32_t* found) = 0;
    // The entries named `shared` by GetValueChanges, in request order, into `values` (room for
    // `count`); fails for a number that the adapter does not know.
    virtual HRESULT GetSharedValues(int32_t shared, int32_t count, QltPropValue* values,
                                    int32_t* found) = 0;
    // The objects that `obj` owns through the object-valued properties uFPs[i], in the order
    // of reading each property's object, then GetNext of each while GetOwner is `obj`; each
    // with its type and name (GetName). `children` is replaced; the caller owns one reference
    // to each Object.
    virtual HRESULT GetChildren(IQltObject* obj, int32_t count, const int32_t* uFPs,
                                std::vector<QltChild>* children) = 0;
    // Reads `obj` and every object it owns at once, in the order of a walk that reads each
    // object's values (GetValueChanges of the properties uFPs[t], read as uTypes[t], for
    // objects of type t < typeCount; none where counts[t] is 0), then for each of the
    // object-valued properties childFPs that objects of its type have (HasProp of the first
    // one read) the children as GetChildren finds them, each read the same way before the
    // next. Fails, with nothing read, for an object library (its members are found by
    // position) and when any read fails.
    virtual HRESULT ReadTree(IQltObject* obj, int32_t typeCount, const int32_t* counts,
                             const int32_t* const* uFPs, const int32_t* const* uTypes,
                             int32_t childCount, const int32_t* childFPs, QltTree* tree) = 0;

  protected:
    ~IQltBulkReads() = default;
};
