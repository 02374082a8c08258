#pragma once

// What a d2f context adds to the module model: the kind each module was loaded as, free-standing
// coordinate systems, the texts handed out and the database connection. The d2f functions
// translate the generation's numbers into the model and the model's statuses into d2f statuses.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "openapi/d2f.h"
#include "openapi/generation.h"
#include "openapi/module_context.h"

enum class TModuleFileKind;

struct TCoordSettings {
    int32_t system = 0;  // values of the generation's enumerations
    int32_t realUnit = 0;
    bool defaultFontScaling = true;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};

class IDatabase;

// The d2f status that tells most about a model status.
d2fstatus ToD2fStatus(TStatus status);

class TD2fSession {
  public:
    explicit TD2fSession(const TGeneration& generation);
    ~TD2fSession();

    const TGeneration& Generation() const { return generation_; }
    TContext& Model() { return model_; }

    char* HandOut(std::string text);
    d2fstatus Connect(const char* connect);
    d2fstatus Disconnect();
    bool IsConnected() const { return database_ != nullptr; }
    // Why the last connect, load or save failed; empty after a successful one.
    const std::string& FailureReason() const { return failureReason_; }

    d2fstatus Load(TModuleFileKind kind, const char* file, d2fob* module);
    d2fstatus Save(TModuleFileKind kind, d2fob module, const char* path);
    d2fstatus Compile(TModuleFileKind kind, d2fob module);
    d2fstatus Attach(d2fob module, const char* name, d2fob* attached);

    d2fstatus QueryType(d2fob object, d2fotyp* type);
    d2fstatus HasProp(d2fob object, d2fprop prop);
    d2fstatus GetBool(d2fob object, d2fprop prop, d2fbool* value);
    d2fstatus GetNumber(d2fob object, d2fprop prop, int32_t* value);
    d2fstatus GetText(d2fob object, d2fprop prop, char** value);
    d2fstatus GetObject(d2fob object, d2fprop prop, d2fob* value);
    // d2fobgv_GetValues: HasProp and the getter of each property's type, for many properties.
    d2fstatus GetValues(d2fob object, const d2fprop* props, const int32_t* types, int32_t count,
                        d2fpval* values, int32_t* found);
    // d2fobgc_GetValueChanges and d2fobgs_GetSharedValues: GetValues split into the entries
    // that objects of one kind share and the object's own.
    d2fstatus GetValueChanges(d2fob object, const d2fprop* props, const int32_t* types,
                              int32_t count, int32_t* shared, d2fpval* values, int32_t* found);
    d2fstatus GetSharedValues(int32_t shared, d2fpval* values, int32_t count, int32_t* found);
    // d2fobrt_ReadTree: an object and everything it owns, with their values.
    d2fstatus ReadTree(d2fob object, const d2ftreereq* request, const d2ftreeobj** objects,
                       int32_t* objectCount, const d2ftreeval** values, int32_t* valueCount,
                       const char** texts, int32_t* textSize);
    // d2fobrf_FreeTree.
    void FreeTree();
    // d2fobgk_GetChildren: the owned objects of many object properties, by GetObject.
    d2fstatus GetChildren(d2fob object, const d2fprop* props, int32_t count, d2fprop ownerProp,
                          d2fprop nextProp, const d2fchild** children, int32_t* found);
    d2fstatus SetBool(d2fob object, d2fprop prop, bool value);
    d2fstatus SetNumber(d2fob object, d2fprop prop, int32_t value);
    d2fstatus SetText(d2fob object, d2fprop prop, const char* value);

    d2fstatus Destroy(d2fob object);
    d2fstatus Copy(d2fob owner, d2fob object, const char* name, bool replicate, d2fob* copy);
    d2fstatus SubClass(d2fob object, d2fob parent, bool keepPath);
    d2fstatus Create(d2fob owner, const char* name, d2fotyp type, d2fob* object);
    d2fstatus Find(d2fob owner, const char* name, d2fotyp type, d2fob* object);
    d2fstatus FindByPosition(d2fob container, bool wholeLibrary, int32_t position, d2fob* object);

    d2fstatus CreateCoord(d2fob* coord);
    d2fstatus ApplyCoord(d2fob coord, d2fob module);

  private:
    struct TLoaded {
        TModuleFileKind kind;
        std::string path;
    };

    // The model property of a property number that objects of the type have, checked against
    // the wanted data type; a d2f status otherwise.
    d2fstatus Property(THandle object, d2fprop prop, TPropType wanted, TPropId* id);
    bool IsCoord(d2fob handle) const { return coords_.count(handle) > 0; }
    bool IsPropertyClass(d2fotyp type) const {
        return static_cast<int32_t>(type) == generation_.TypeNumber(TObjectType::PropertyClass);
    }
    // True for the five settings of a coordinate system (system, real unit, default font
    // scaling, character cell width and height).
    static bool IsCoordSetting(TPropId id);
    // True for the properties that hold object type codes (Parent Type, Parent Module Type),
    // which files hold in the numbering of FileTypeCodes.
    static bool IsTypeCode(TPropId id);
    // A number read from property `id`: a type code in the file's numbering becomes this
    // generation's (a code it has no type for stays as it stands); others are unchanged.
    int32_t FromFileNumbering(TPropId id, int32_t value) const;
    // What GetValues learnt of one request for objects of one type: the properties that such
    // an object may have, in request order.
    struct TValueRequest {
        struct TCandidate {
            int32_t index;  // in the request
            TPropId id;
            d2fstatus status;  // SUCCESS: read it; otherwise what its entry answers
            bool ifSet;        // a property class has it only when it sets it
        };
        d2fotyp type = 0;
        std::vector<d2fprop> props;
        std::vector<int32_t> types;
        std::vector<TCandidate> candidates;
        // For GetValueChanges: whether a candidate is read only when set (no shared entries
        // then), the model ids of the candidates read, and their positions among the
        // candidates.
        bool anyIfSet = false;
        std::vector<TPropId> readIds;
        std::vector<int32_t> readCandidates;
        // Per candidate read: its position in the request, the type asked, and whether its
        // number is a type code in the file's numbering.
        struct TRead {
            int32_t index;
            int32_t asked;
            bool typeCode;
        };
        std::vector<TRead> reads;
        // The shared entries' numbers by the model's number for them.
        std::vector<std::pair<uint32_t, int32_t>> sharedNumbers;
    };
    // Shared entries of GetValueChanges, with the texts they point to.
    struct TSharedValues {
        std::vector<d2fpval> entries;
        std::deque<std::string> texts;
    };
    // The number of the shared entries of `request` that the model numbers `modelShared`,
    // made from the model's entries when new; 0 when the model no longer knows them.
    int32_t SharedNumber(TValueRequest& request, uint32_t modelShared);
    TValueRequest& ValueRequest(d2fotyp type, const d2fprop* props, const int32_t* types,
                                int32_t count);
    // The object's own values for `request` into valueChanges_, and in `shared` the number of
    // its shared entries; `shared` 0 when the object is to be read whole (GetValues) instead.
    // With `texts`, the texts go there (see TContext::ReadValueChanges).
    d2fstatus ReadOwnValues(TValueRequest& request, d2fob object, int32_t* shared,
                            std::string* texts = nullptr);
    // GetValueChanges' entry for an own value of `request` (inline: a whole-module read makes
    // one for every value it reads).
    d2fpval OwnEntry(const TValueRequest& request, const TContext::TValueChange& change) const {
        const TValueRequest::TRead& read = request.reads[change.index];
        const TValueRead& value = change.value;
        if (value.status != TStatus::Success)
            return {read.index, ToD2fStatus(value.status), 0, nullptr};
        if (read.asked == D2FP_TYPE_TEXT)
            return {read.index, D2FS_SUCCESS, 0, value.text.c_str()};
        if (read.asked == D2FP_TYPE_NUMBER)
            return {read.index, D2FS_SUCCESS,
                    read.typeCode ? FromFileNumbering(request.readIds[change.index], value.number)
                                  : value.number,
                    nullptr};
        return {read.index, D2FS_SUCCESS, value.number != 0 ? 1 : 0, nullptr};
    }
    // An entry of GetValues for a free-standing coordinate system, by the single getters.
    void ReadCoordValue(d2fob object, d2fprop prop, int32_t type, d2fpval& v);
    // The direct child of `owner` of that type whose name matches (letter case ignored) and,
    // when `unitType` is given, of that program unit type; 0 when there is none.
    THandle FindChild(THandle owner, TObjectType type, std::string_view name,
                      std::optional<int32_t> unitType = std::nullopt);
    // The program unit type of a program unit; nullopt for other objects.
    std::optional<int32_t> UnitTypeOf(THandle object);
    // The objects of its module that an object group's children name, each once, in child
    // order (a package spec and body both).
    std::vector<THandle> GroupMembers(THandle group);
    // Whether objects of the type may hang under the owner: a tab holds any object, everything
    // else the types its child lists name.
    bool CanOwn(THandle owner, TObjectType type);
    // The module object that an object belongs to, or 0.
    THandle ModuleOf(THandle object);

    const TGeneration& generation_;
    TContext model_;
    std::map<THandle, TLoaded> modules_;
    std::map<d2fob, TCoordSettings> coords_;
    d2fob nextCoord_;
    std::string text_;
    std::unique_ptr<IDatabase> database_;
    std::string failureReason_;
    // GetValues' requests (each stays in place until they are all forgotten, which counts
    // `requestsForgotten_`), the model ids and entries of the properties it reads and the
    // values read; the texts handed out stay in `valueReads_` (and `coordTexts_`).
    std::deque<TValueRequest> valueRequests_;
    uint32_t requestsForgotten_ = 0;
    std::vector<TPropId> valueIds_;
    std::vector<int32_t> valueEntries_;
    std::vector<TValueRead> valueReads_;
    std::deque<std::string> coordTexts_;
    // GetValueChanges' own values as the model answers them, and the shared entries by number
    // (numbers are never reused; they are all forgotten with the requests).
    std::vector<TContext::TValueChange> valueChanges_;
    std::map<int32_t, TSharedValues> sharedValues_;
    int32_t nextShared_ = 1;
    // GetChildren's answer.
    std::vector<d2fchild> children_;
    // ReadTree's answer: objects, values and the texts they name.
    struct TTreeRead;
    d2fstatus ReadTreeObject(TTreeRead& read, d2fob object, d2fotyp type, int32_t owner,
                             int32_t index);
    std::vector<d2ftreeobj> treeObjects_;
    std::vector<d2ftreeval> treeValues_;
    std::string treeTexts_;
    // The type of the object asked last (handles are never reused and types never change;
    // whatever may destroy objects forgets it).
    d2fob lastTyped_ = 0;
    d2fotyp lastType_ = 0;
};
