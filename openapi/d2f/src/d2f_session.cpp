/*
 * Adapts the d2f calls of one context to the object model in model_. It translates this
 * generation's type and property numbers into the model's, and the model's statuses into
 * d2fstatus. Loaded modules are kept in modules_ with their kind and path, which Save, Compile,
 * Attach and ApplyCoord check. Free-standing coordinate systems live only in coords_, under
 * handles counted up from kFirstCoordHandle, until ApplyCoord writes one into a form module. Text
 * results share the single buffer text_, so each text handed out stays valid only until the next
 * one. A one-entry type cache (lastTyped_, lastType_) is cleared by Attach, Destroy, Copy,
 * SubClass and Create.
 */
#include "d2f_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "database.h"
#include "module_compiler.h"
#include "module_paths.h"
#include "openapi/ascii_case.h"

namespace fs = std::filesystem;

namespace {

// Coordinate systems live outside the model; their handles come from a range the model's
// handles never reach, so handles stay unique within the context.
constexpr d2fob kFirstCoordHandle = 0xC0000000u;

// Looks a property up by its model name and throws logic_error when it is absent. Callers keep the
// result in function statics, so each name is resolved once per process and a missing name fails
// at its first use.
TPropId Prop(std::string_view name) {
    const std::optional<TPropId> id = FindProperty(name);
    if (!id)
        throw std::logic_error("The object model has no property " + std::string(name));
    return *id;
}

// Compares with ASCII case folding. The sizes are compared first, so std::equal never reads past
// the end of b. For example, "Block1" matches "BLOCK1", but "Block1" does not match "Block10".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

// Any is returned for a value outside the enum; no loaded module has that type, so Load rejects
// such a kind.
TObjectType ModuleType(TModuleFileKind kind) {
    switch (kind) {
        case TModuleFileKind::Form:
            return TObjectType::FormModule;
        case TModuleFileKind::Menu:
            return TObjectType::MenuModule;
        case TModuleFileKind::Library:
            return TObjectType::LibraryModule;
        case TModuleFileKind::ObjectLibrary:
            return TObjectType::ObjectLibrary;
    }
    return TObjectType::Any;
}

// The name a module file has in Forms: the converter's NAME_olb.xml is NAME.olb.
std::string FormsFileName(const fs::path& path) {
    // For "orders_fmb.xml", the suffix "_fmb.xml" (8 characters) matches case-insensitively,
    // leaving "orders" and giving "orders.fmb". The strict > keeps a name that is nothing but the
    // suffix, and any other name is returned unchanged.
    const std::string name = path.filename().string();
    for (const char* ext : {"fmb", "mmb", "olb"}) {
        const std::string suffix = std::string("_") + ext + ".xml";
        if (name.size() > suffix.size() && AsciiUpper(name).ends_with(AsciiUpper(suffix)))
            return name.substr(0, name.size() - suffix.size()) + "." + ext;
    }
    return name;
}

// NAME of NAME.fmb and of NAME_fmb.xml, beside which the compiled module and the error listing
// are written.
fs::path OutputBase(const std::string& modulePath) {
    // For "/src/orders_fmb.xml", forms is "/src/orders.fmb" and the base is "/src/orders", so
    // Compile writes "/src/orders.fmx" (or .mmx/.plx) and "/src/orders.err".
    const fs::path forms = fs::path(modulePath).parent_path() / FormsFileName(modulePath);
    return forms.parent_path() / forms.stem();
}

// Writes to path plus ".tmp" and renames that over the target, so the target never holds half the
// text. The temporary file is removed after a failed write or a failed rename. The result is true
// only when the rename succeeded.
bool WriteFileAtomic(const fs::path& path, const std::string& text) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing before the state check makes a failure in buffered output show up as a bad
        // stream.
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec)
        fs::remove(temp, ec);
    return !ec;
}

// The size of one unit of a coordinate system along each axis, in points: a character cell
// (whose size is given in the real unit), or the real unit. Inch and centimetre values are
// written in thousandths; a pixel is taken at 96 per inch. 0 for a unit without a size.
std::pair<double, double> PointsPerUnit(const TCoordSettings& c) {
    // The two definitions are looked up once and kept. For example, a Character system in Point
    // with 7x14 cells gives {7, 14}; an Inch unit gives 0.072 points per stored unit, because
    // inches are stored in thousandths.
    static const TPropertyDef& kSystem = ::Property(Prop("Coordinate System"));
    static const TPropertyDef& kUnit = ::Property(Prop("Real Unit"));
    const std::string_view unit = ValueName(kUnit, c.realUnit);
    const double point = unit == "Point"        ? 1.0
                         : unit == "Pixel"      ? 72.0 / 96.0
                         : unit == "Inch"       ? 72.0 / 1000.0
                         : unit == "Centimeter" ? 72.0 / 2.54 / 1000.0
                         : unit == "Decipoint"  ? 0.1
                                                : 0.0;
    // Any system other than Character uses the real unit on both axes.
    if (ValueName(kSystem, c.system) == "Character")
        return {point * c.cellWidth, point * c.cellHeight};
    return {point, point};
}

}  // namespace

// All file-format and parse failures collapse to D2FS_INVALID_DATA, and any status not listed here
// becomes D2FS_FAILED.
d2fstatus ToD2fStatus(TStatus status) {
    switch (status) {
        case TStatus::Success:
            return D2FS_SUCCESS;
        case TStatus::BadHandle:
            return D2FS_WRONG_OBJECT;
        case TStatus::BadArgument:
            return D2FS_BAD_ARGUMENT;
        case TStatus::WrongPropertyType:
            return D2FS_TYPE_MISMATCH;
        case TStatus::NoSuchProperty:
            return D2FS_NO_SUCH_PROPERTY;
        case TStatus::ReadOnly:
            return D2FS_BAD_PROPERTY;
        case TStatus::UnknownValue:
            return D2FS_VALUE_OUT_OF_RANGE;
        case TStatus::NotFound:
            return D2FS_OBJECT_NOT_FOUND;
        case TStatus::DuplicateName:
            return D2FS_OBJECT_NOT_UNIQUE;
        case TStatus::WrongOwner:
            return D2FS_WRONG_PARENT;
        case TStatus::FileNotFound:
            return D2FS_FILE_NOT_FOUND;
        case TStatus::FileEmpty:
        case TStatus::FileTooLarge:
        case TStatus::NotXml:
        case TStatus::InvalidUtf8:
        case TStatus::NotWellFormed:
        case TStatus::Truncated:
        case TStatus::DuplicateAttribute:
        case TStatus::NestingTooDeep:
        case TStatus::WrongRoot:
        case TStatus::NulByte:
            return D2FS_INVALID_DATA;
        case TStatus::FileChanged:
            return D2FS_FILE_CHANGED;
        case TStatus::FileLocked:
            return D2FS_FILE_LOCKED;
        case TStatus::NotRegularFile:
            return D2FS_NOT_REGULAR_FILE;
        default:
            return D2FS_FAILED;
    }
}

// Coordinate handles start at kFirstCoordHandle and only grow, so none repeats within the session.
TD2fSession::TD2fSession(const TGeneration& generation)
    : generation_(generation), nextCoord_(kFirstCoordHandle) {
    // Subclass parents are looked for where compiling looks for them.
    model_.SetParentFinder([](const std::string& dir, const std::string& name,
                              TObjectType moduleType) {
        // Any module type other than form or menu is looked for as an object library file.
        const TModuleFileKind kind = moduleType == TObjectType::FormModule ? TModuleFileKind::Form
                                     : moduleType == TObjectType::MenuModule
                                         ? TModuleFileKind::Menu
                                         : TModuleFileKind::ObjectLibrary;
        // An empty path tells the model that no parent file was found.
        const std::optional<fs::path> file = FindModuleFile(dir, name, kind);
        return file ? file->string() : std::string();
    });
}

TD2fSession::~TD2fSession() = default;

// text_ owns the string, so the returned pointer stays valid until the next HandOut on this
// session or the session's end.
char* TD2fSession::HandOut(std::string text) {
    text_ = std::move(text);
    return text_.data();
}

// The old connection is dropped before the new open, so a failed Connect leaves the session with
// no database and the reason in failureReason_.
d2fstatus TD2fSession::Connect(const char* connect) {
    if (!connect)
        return D2FS_BAD_ARGUMENT;
    database_.reset();
    TDbConnection connection = OpenDatabase(connect);
    if (!connection.database) {
        failureReason_ = connection.reason;
        return D2FS_BAD_DATABASE_CONTEXT;
    }
    failureReason_.clear();
    database_ = std::move(connection.database);
    return D2FS_SUCCESS;
}

// Disconnecting twice answers D2FS_NOT_CONNECTED the second time.
d2fstatus TD2fSession::Disconnect() {
    if (!database_)
        return D2FS_NOT_CONNECTED;
    database_.reset();
    return D2FS_SUCCESS;
}

// An empty file name is rejected before the model is asked. Only a module of the expected kind is
// recorded in modules_, which is what Save, Compile, Attach and ApplyCoord look for.
d2fstatus TD2fSession::Load(TModuleFileKind kind, const char* file, d2fob* module) {
    if (!module || !file || !*file)
        return D2FS_BAD_ARGUMENT;
    THandle handle = 0;
    const TStatus status = model_.LoadModule(file, &handle);
    if (status != TStatus::Success) {
        failureReason_ = model_.LastError();
        return ToD2fStatus(status);
    }
    TObjectType type = TObjectType::Any;
    model_.QueryType(handle, &type);
    // A file that parses but holds another module type is closed again so it does not stay in the
    // model, and failureReason_ names both types.
    if (type != ModuleType(kind)) {
        model_.CloseModule(handle);
        failureReason_ = std::string(file) + " holds a " + std::string(TypeElementName(type)) +
                         ", not a " + std::string(TypeElementName(ModuleType(kind)));
        return D2FS_INVALID_DATA;
    }
    failureReason_.clear();
    modules_[handle] = {kind, file};
    *module = handle;
    return D2FS_SUCCESS;
}

// The handle must be a loaded module of the same kind; a form handle passed to the menu save
// answers D2FS_WRONG_OBJECT. A null path goes to the model as an empty string, and failureReason_
// is cleared on success.
d2fstatus TD2fSession::Save(TModuleFileKind kind, d2fob module, const char* path) {
    const auto it = modules_.find(module);
    if (it == modules_.end() || it->second.kind != kind)
        return D2FS_WRONG_OBJECT;
    const TStatus status = model_.SaveModule(module, path ? path : "");
    failureReason_ = status == TStatus::Success ? std::string() : model_.LastError();
    return ToD2fStatus(status);
}

// Walks the Owner chain upward until it reaches a handle in modules_. It answers 0 when an owner
// cannot be read, when the chain ends at 0, or after 1000 steps, which bounds the walk.
THandle TD2fSession::ModuleOf(THandle object) {
    static const TPropId kOwner = Prop("Owner");
    for (int depth = 0; object != 0 && depth < 1000; ++depth) {
        if (modules_.count(object))
            return object;
        THandle owner = 0;
        if (model_.GetObject(object, kOwner, &owner) != TStatus::Success)
            return 0;
        object = owner;
    }
    return 0;
}

// Scans the owner's children by 1-based index until ObjectAt fails or yields 0. It answers the
// first child of the type whose name matches case-insensitively and, when unitType is given, whose
// program unit type equals it. It answers 0 when none matches.
THandle TD2fSession::FindChild(THandle owner, TObjectType type, std::string_view name,
                               std::optional<int32_t> unitType) {
    for (int32_t i = 1;; ++i) {
        THandle child = 0;
        if (model_.ObjectAt(owner, i, &child) != TStatus::Success || child == 0)
            return 0;
        TObjectType childType = TObjectType::Any;
        std::string childName;
        model_.QueryType(child, &childType);
        model_.GetName(child, &childName);
        if (childType == type && SameName(childName, name) &&
            (!unitType || UnitTypeOf(child) == unitType))
            return child;
    }
}

// Answers nullopt for anything but a program unit, or when its unit type cannot be read, so such
// an object never equals a given unit type in FindChild.
std::optional<int32_t> TD2fSession::UnitTypeOf(THandle object) {
    static const TPropId kUnitType = Prop("Program Unit Type");
    TObjectType type = TObjectType::Any;
    int32_t unitType = 0;
    if (model_.QueryType(object, &type) != TStatus::Success || type != TObjectType::ProgramUnit ||
        model_.GetNumber(object, kUnitType, &unitType) != TStatus::Success)
        return std::nullopt;
    return unitType;
}

// Modules and Any are never owned, and an object library tab takes every other type. Otherwise the
// owner type's property list in this generation must hold a Children property targeting the type;
// entries with no model property are skipped.
bool TD2fSession::CanOwn(THandle owner, TObjectType type) {
    TObjectType ownerType = TObjectType::Any;
    if (model_.QueryType(owner, &ownerType) != TStatus::Success)
        return false;
    if (IsModuleType(type) || type == TObjectType::Any)
        return false;
    if (ownerType == TObjectType::ObjectLibraryTab)
        return true;
    for (const TPropListEntry& entry :
         generation_.PropertyList(generation_.TypeNumber(ownerType))) {
        const std::optional<TPropId> id = generation_.PropOf(entry.number);
        if (!id)
            continue;
        const TPropertyDef& def = ::Property(*id);
        if (def.kind == TPropKind::Children && def.target == type)
            return true;
    }
    return false;
}

// Checks the module with or without the database. The .err listing is written whenever there are
// findings, even warnings only, and a failure to write it stops here before the compiled file is
// touched. On any error, a stale compiled file is removed and D2FS_GENERATION_FAILED is answered.
d2fstatus TD2fSession::Compile(TModuleFileKind kind, d2fob module) {
    const auto it = modules_.find(module);
    if (it == modules_.end() || it->second.kind != kind)
        return D2FS_WRONG_OBJECT;
    const fs::path modulePath = it->second.path;
    std::string moduleName;
    model_.GetName(module, &moduleName);
    const std::vector<TCompileFinding> findings =
        CheckModule(model_, module, modulePath, database_.get());
    const bool failed = std::any_of(findings.begin(), findings.end(),
                                    [](const TCompileFinding& f) { return f.isError; });

    const fs::path base = OutputBase(modulePath.string());
    // Any kind other than form or menu gets .plx.
    const char* extension = kind == TModuleFileKind::Form   ? ".fmx"
                            : kind == TModuleFileKind::Menu ? ".mmx"
                                                            : ".plx";
    const fs::path compiled = base.string() + extension;
    const fs::path listing = base.string() + ".err";
    std::error_code ec;
    if (!findings.empty() &&
        !WriteFileAtomic(listing, ErrorListing(moduleName, modulePath.filename().string(),
                                               database_ != nullptr, findings,
                                               compiled.filename().string())))
        return D2FS_FAILED;
    if (failed) {
        fs::remove(compiled, ec);
        return D2FS_GENERATION_FAILED;
    }
    // The compiled module records a successful check; it holds no code that runs.
    const std::string text = "Quillet compiled module\nModule=" + moduleName +
                             "\nSource=" + modulePath.filename().string() +
                             "\nChecked=PL/SQL, references" +
                             (database_ ? ", database objects" : "") +
                             "\nNote=a record of a compile without errors; it cannot be run\n";
    if (!WriteFileAtomic(compiled, text))
        return D2FS_FAILED;
    // A compile with only warnings keeps its listing beside the compiled record; a clean one
    // removes the stale listing.
    if (findings.empty())
        fs::remove(listing, ec);
    return D2FS_SUCCESS;
}

// Object libraries cannot attach. The library must be found beside the module by FindModuleFile.
// The attachment's name is the file name upper-cased without a .pll extension, so "util.pll" and
// "UTIL" count as the same attachment. The location keeps the caller's spelling and folder.
d2fstatus TD2fSession::Attach(d2fob module, const char* name, d2fob* attached) {
    lastTyped_ = 0;
    static const TPropId kLibraryLocation = Prop("Library Location");
    static const TPropId kLibrarySource = Prop("Library Source");
    const auto it = modules_.find(module);
    if (it == modules_.end() || it->second.kind == TModuleFileKind::ObjectLibrary)
        return D2FS_WRONG_OBJECT;
    if (!name || !*name || !attached)
        return D2FS_BAD_ARGUMENT;
    const fs::path dir = fs::path(it->second.path).parent_path();
    if (!FindModuleFile(dir, name, TModuleFileKind::Library))
        return D2FS_MISSING_LIBRARY_MODULE;
    fs::path location = name;
    // For example, "lib/Util.PLL" gives the location "lib/Util" and the name "UTIL".
    if (AsciiUpper(location.extension().string()) == ".PLL")
        location.replace_extension();
    const std::string libName = AsciiUpper(location.filename().string());
    if (FindChild(module, TObjectType::AttachedLibrary, libName))
        return D2FS_OBJECT_NOT_UNIQUE;
    THandle created = 0;
    const TStatus status = model_.Create(module, libName, TObjectType::AttachedLibrary, &created);
    if (status != TStatus::Success)
        return ToD2fStatus(status);
    model_.SetText(created, kLibraryLocation, location.string());
    // Library Source is set only when the property defines a value named File.
    if (const auto file = ValueFromName(::Property(kLibrarySource), "File"))
        model_.SetNumber(created, kLibrarySource, *file);
    *attached = created;
    return D2FS_SUCCESS;
}

// A coordinate handle is typed without asking the model, which does not hold it. Only a successful
// answer is cached.
d2fstatus TD2fSession::QueryType(d2fob object, d2fotyp* type) {
    if (!type)
        return D2FS_BAD_ARGUMENT;
    // The walk asks one object many questions in a row, each of which needs its type.
    if (object != 0 && object == lastTyped_) {
        *type = lastType_;
        return D2FS_SUCCESS;
    }
    if (IsCoord(object)) {
        *type = static_cast<d2fotyp>(generation_.TypeNumber(TObjectType::Coordinate));
    } else {
        TObjectType modelType = TObjectType::Any;
        const TStatus status = model_.QueryType(object, &modelType);
        if (status != TStatus::Success)
            return ToD2fStatus(status);
        *type = static_cast<d2fotyp>(generation_.TypeNumber(modelType));
    }
    lastTyped_ = object;
    lastType_ = *type;
    return D2FS_SUCCESS;
}

// Resolves prop for the object's type in this generation, checking existence before type, so a
// missing property answers D2FS_NO_SUCH_PROPERTY rather than D2FS_TYPE_MISMATCH. Navigation
// properties, the settings of a free-standing coordinate system, and properties a property class
// may write are allowed even when the type does not list them.
d2fstatus TD2fSession::Property(THandle object, d2fprop prop, TPropType wanted, TPropId* id) {
    d2fotyp type = 0;
    if (const d2fstatus s = QueryType(object, &type); s != D2FS_SUCCESS)
        return s;
    const std::optional<TPropId> found = generation_.PropOf(prop);
    // Every object answers its owner and its next sibling, listed for its type or not.
    const bool navigation = found && ::Property(*found).kind == TPropKind::Navigation &&
                            ::Property(*found).navigation != TNavigation::None;
    // A free-standing coordinate system has its five settings even in a generation that lists
    // no properties for the coordinate system type.
    const bool coordSetting = found && IsCoord(object) && IsCoordSetting(*found);
    // A property class takes any property that the generation lets its type write.
    const bool classSetting = IsPropertyClass(type) && generation_.IsWritable(type, prop);
    if (!found ||
        (!navigation && !coordSetting && !classSetting && !generation_.HasProperty(type, prop)))
        return D2FS_NO_SUCH_PROPERTY;
    if (::Property(*found).type != wanted)
        return D2FS_TYPE_MISMATCH;
    *id = *found;
    return D2FS_SUCCESS;
}

// Identifies the two properties whose numbers are object type codes, stored in the files'
// numbering rather than this generation's.
bool TD2fSession::IsTypeCode(TPropId id) {
    static const TPropId kParentType = Prop("Parent Type");
    static const TPropId kParentModuleType = Prop("Parent Module Type");
    return id == kParentType || id == kParentModuleType;
}

// Identifies the five settings that a free-standing coordinate system keeps in TCoordSettings.
bool TD2fSession::IsCoordSetting(TPropId id) {
    const std::string_view name = ::Property(id).name;
    return name == "Coordinate System" || name == "Real Unit" || name == "Default Font Scaling" ||
           name == "Character Cell Width" || name == "Character Cell Height";
}

// Answers D2FS_YES or D2FS_NO, not D2FS_SUCCESS, once the type is known. A number with no model
// property is D2FS_NO.
d2fstatus TD2fSession::HasProp(d2fob object, d2fprop prop) {
    d2fotyp type = 0;
    if (const d2fstatus s = QueryType(object, &type); s != D2FS_SUCCESS)
        return s;
    const std::optional<TPropId> id = generation_.PropOf(prop);
    if (!id)
        return D2FS_NO;
    if (generation_.HasProperty(type, prop))
        return D2FS_YES;
    // A property class has, besides the properties of its type, every property it sets.
    return IsPropertyClass(type) && generation_.IsWritable(type, prop) &&
                   model_.HasValue(object, *id)
               ? D2FS_YES
               : D2FS_NO;
}

// Default Font Scaling is the only boolean among the five coordinate settings, so it is what a
// coordinate handle answers. On a model failure, value still receives false.
d2fstatus TD2fSession::GetBool(d2fob object, d2fprop prop, d2fbool* value) {
    TPropId id = 0;
    if (const d2fstatus s = Property(object, prop, TPropType::Boolean, &id); s != D2FS_SUCCESS)
        return s;
    if (const auto it = coords_.find(object); it != coords_.end()) {
        *value = it->second.defaultFontScaling;
        return D2FS_SUCCESS;
    }
    bool b = false;
    const TStatus status = model_.GetBool(object, id, &b);
    *value = b;
    return ToD2fStatus(status);
}

// The chain falls to the cell height for any other numeric name, which Property limits to the
// coordinate settings.
d2fstatus TD2fSession::GetNumber(d2fob object, d2fprop prop, int32_t* value) {
    TPropId id = 0;
    if (const d2fstatus s = Property(object, prop, TPropType::Number, &id); s != D2FS_SUCCESS)
        return s;
    if (const auto it = coords_.find(object); it != coords_.end()) {
        const TCoordSettings& c = it->second;
        const std::string_view name = ::Property(id).name;
        *value = name == "Coordinate System"      ? c.system
                 : name == "Real Unit"            ? c.realUnit
                 : name == "Character Cell Width" ? c.cellWidth
                                                  : c.cellHeight;
        return D2FS_SUCCESS;
    }
    const TStatus status = model_.GetNumber(object, id, value);
    if (status == TStatus::Success)
        *value = FromFileNumbering(id, *value);
    return ToD2fStatus(status);
}

// Translates a type code read from a file into this generation's number. A code that the file
// numbering does not know, or a type that this generation lacks (TypeNumber below 0), is returned
// unchanged.
int32_t TD2fSession::FromFileNumbering(TPropId id, int32_t value) const {
    // Files hold type codes in their own numbering.
    if (IsTypeCode(id))
        if (const auto type = FileTypeCodes().TypeOf(value);
            type && generation_.TypeNumber(*type) >= 0)
            return generation_.TypeNumber(*type);
    return value;
}

// The pointer comes from HandOut, so it is overwritten by the next text that this session hands
// out.
d2fstatus TD2fSession::GetText(d2fob object, d2fprop prop, char** value) {
    TPropId id = 0;
    if (const d2fstatus s = Property(object, prop, TPropType::Text, &id); s != D2FS_SUCCESS)
        return s;
    std::string text;
    const TStatus status = model_.GetText(object, id, &text);
    if (status == TStatus::Success)
        *value = HandOut(std::move(text));
    return ToD2fStatus(status);
}

// Object properties of coordinate handles answer success without reading the model.
d2fstatus TD2fSession::GetObject(d2fob object, d2fprop prop, d2fob* value) {
    TPropId id = 0;
    if (const d2fstatus s = Property(object, prop, TPropType::Object, &id); s != D2FS_SUCCESS)
        return s;
    if (IsCoord(object))
        return D2FS_SUCCESS;  // a free-standing object: no owner, no next
    THandle target = 0;
    const TStatus status = model_.GetObject(object, id, &target);
    // Objects of a type that this generation does not have are out of its reach.
    TObjectType targetType = TObjectType::Any;
    // The model's status is still returned after a target is hidden as 0.
    if (target != 0 && model_.QueryType(target, &targetType) == TStatus::Success &&
        generation_.TypeNumber(targetType) < 0)
        target = 0;
    *value = target;
    return ToD2fStatus(status);
}

// Any boolean property that reaches a coordinate handle is taken as Default Font Scaling, as in
// GetBool.
d2fstatus TD2fSession::SetBool(d2fob object, d2fprop prop, bool value) {
    TPropId id = 0;
    if (const d2fstatus s = Property(object, prop, TPropType::Boolean, &id); s != D2FS_SUCCESS)
        return s;
    if (const auto it = coords_.find(object); it != coords_.end()) {
        it->second.defaultFontScaling = value;
        return D2FS_SUCCESS;
    }
    return ToD2fStatus(model_.SetBool(object, id, value));
}

// For an enumerated property (non-empty values), a number that names no value is
// D2FS_VALUE_OUT_OF_RANGE. This check comes before the coordinate branch, so it covers coordinate
// handles too.
d2fstatus TD2fSession::SetNumber(d2fob object, d2fprop prop, int32_t value) {
    TPropId id = 0;
    if (const d2fstatus s = Property(object, prop, TPropType::Number, &id); s != D2FS_SUCCESS)
        return s;
    const TPropertyDef& def = ::Property(id);
    if (!def.values.empty() && ValueName(def, value).empty())
        return D2FS_VALUE_OUT_OF_RANGE;
    if (const auto it = coords_.find(object); it != coords_.end()) {
        TCoordSettings& c = it->second;
        const std::string_view name = def.name;
        (name == "Coordinate System"      ? c.system
         : name == "Real Unit"            ? c.realUnit
         : name == "Character Cell Width" ? c.cellWidth
                                          : c.cellHeight) = value;
        return D2FS_SUCCESS;
    }
    // Converts this generation's type number to the files' numbering, the reverse of
    // FromFileNumbering. A number that the generation does not know is rejected instead of being
    // stored.
    if (IsTypeCode(id)) {
        const auto type = generation_.TypeOf(value);
        if (!type)
            return D2FS_VALUE_OUT_OF_RANGE;
        value = FileTypeCodes().TypeNumber(*type);
    }
    return ToD2fStatus(model_.SetNumber(object, id, value));
}

// A null value is rejected before any property check. A rename compares case-insensitively with
// siblings of the same type; renaming an object to its own name in another case passes, because
// the match found is the object itself.
d2fstatus TD2fSession::SetText(d2fob object, d2fprop prop, const char* value) {
    static const TPropId kName = Prop("Name");
    static const TPropId kOwner = Prop("Owner");
    if (!value)
        return D2FS_BAD_ARGUMENT;
    TPropId id = 0;
    if (const d2fstatus s = Property(object, prop, TPropType::Text, &id); s != D2FS_SUCCESS)
        return s;
    if (id == kName) {
        // A new name must not be taken by a sibling of the same type.
        if (!*value)
            return D2FS_BAD_ARGUMENT;
        THandle owner = 0;
        TObjectType type = TObjectType::Any;
        model_.QueryType(object, &type);
        if (model_.GetObject(object, kOwner, &owner) == TStatus::Success && owner != 0) {
            const THandle same = FindChild(owner, type, value);
            if (same != 0 && same != object)
                return D2FS_OBJECT_NOT_UNIQUE;
        }
    }
    return ToD2fStatus(model_.SetText(object, id, value));
}

// Coordinate handles are tried first, then modules, then model objects. A module is dropped from
// modules_ before it is closed, so it is forgotten even if the close fails.
d2fstatus TD2fSession::Destroy(d2fob object) {
    lastTyped_ = 0;
    if (coords_.erase(object))
        return D2FS_SUCCESS;
    if (modules_.count(object)) {
        modules_.erase(object);
        return ToD2fStatus(model_.CloseModule(object));
    }
    if (!model_.IsValid(object))
        return D2FS_WRONG_OBJECT;
    // The children of the module's object groups that name the object go with it.
    static const TPropId kRealObject = Prop("Real Object");
    std::vector<THandle> naming;
    const THandle module = ModuleOf(object);
    // The loop never runs when the object has no module, and it ends at the first index without a
    // child.
    for (int32_t i = 1; module != 0; ++i) {
        THandle group = 0;
        if (model_.ObjectAt(module, i, &group) != TStatus::Success || group == 0)
            break;
        TObjectType type = TObjectType::Any;
        model_.QueryType(group, &type);
        // An object group that is itself being destroyed is not searched.
        if (type != TObjectType::ObjectGroup || group == object)
            continue;
        for (int32_t j = 1;; ++j) {
            THandle child = 0;
            if (model_.ObjectAt(group, j, &child) != TStatus::Success || child == 0)
                break;
            THandle real = 0;
            if (model_.GetObject(child, kRealObject, &real) == TStatus::Success && real == object)
                naming.push_back(child);
        }
    }
    // When the object cannot be destroyed, the naming children are left untouched. Failures while
    // destroying those children afterwards are ignored.
    if (const TStatus s = model_.Destroy(object); s != TStatus::Success)
        return ToD2fStatus(s);
    for (const THandle child : naming)
        model_.Destroy(child);
    return D2FS_SUCCESS;
}

// Resolves a group's children to the objects they name, without duplicates, in order of first
// appearance. Children whose Real Object is 0 or cannot be typed are skipped. For a program unit
// whose child carries a unit type, the object is looked up again by name and unit type in the
// group's module; a 0 result is dropped.
std::vector<THandle> TD2fSession::GroupMembers(THandle group) {
    static const TPropId kRealObject = Prop("Real Object");
    static const TPropId kUnitType = Prop("Program Unit Type");
    const THandle module = ModuleOf(group);
    std::vector<THandle> members;
    for (int32_t i = 1;; ++i) {
        THandle child = 0;
        if (model_.ObjectAt(group, i, &child) != TStatus::Success || child == 0)
            break;
        THandle real = 0;
        model_.GetObject(child, kRealObject, &real);
        TObjectType type = TObjectType::Any;
        if (real == 0 || model_.QueryType(real, &type) != TStatus::Success)
            continue;  // a child that names no object of the module brings nothing
        // A package spec and its body share their name: the child's unit type tells them apart.
        if (type == TObjectType::ProgramUnit && model_.HasValue(child, kUnitType)) {
            int32_t unitType = 0;
            model_.GetNumber(child, kUnitType, &unitType);
            std::string name;
            model_.GetName(real, &name);
            real = FindChild(module, type, name, unitType);
        }
        if (real != 0 && std::find(members.begin(), members.end(), real) == members.end())
            members.push_back(real);
    }
    return members;
}

// Validates everything before copying anything. An empty or null name keeps the source's name.
// When replicating, each copy is subclassed from its source. Any failure destroys every copy made
// so far, and *copy is the copy of object, the first one created.
d2fstatus TD2fSession::Copy(d2fob owner, d2fob object, const char* name, bool replicate,
                            d2fob* copy) {
    lastTyped_ = 0;
    if (!copy)
        return D2FS_BAD_ARGUMENT;
    if (!model_.IsValid(owner) || !model_.IsValid(object) || modules_.count(object))
        return D2FS_WRONG_OBJECT;
    std::string newName = name ? name : "";
    if (newName.empty())
        model_.GetName(object, &newName);
    TObjectType type = TObjectType::Any;
    model_.QueryType(object, &type);
    if (!CanOwn(owner, type))
        return D2FS_WRONG_PARENT;
    if (FindChild(owner, type, newName))
        return D2FS_OBJECT_NOT_UNIQUE;

    // An object group copied into another module brings the objects its children name: they
    // go to the top of the target module (after the tabs of an object library), so the new
    // group's children name objects that module has. Each must fit there before anything is
    // copied.
    const THandle targetModule = ModuleOf(owner);
    std::vector<THandle> members;
    // Members come along only when the group crosses into another module; within one module its
    // children already name objects there.
    if (type == TObjectType::ObjectGroup && targetModule != ModuleOf(object))
        members = GroupMembers(object);
    TObjectType targetType = TObjectType::Any;
    model_.QueryType(targetModule, &targetType);
    for (const THandle member : members) {
        TObjectType memberType = TObjectType::Any;
        std::string memberName;
        model_.QueryType(member, &memberType);
        model_.GetName(member, &memberName);
        // An object library as the target module takes members of any type.
        if (targetType != TObjectType::ObjectLibrary && !CanOwn(targetModule, memberType))
            return D2FS_WRONG_PARENT;
        // The unit type keeps a package spec and a body of the same name from clashing with each
        // other.
        if (FindChild(targetModule, memberType, memberName, UnitTypeOf(member)))
            return D2FS_OBJECT_NOT_UNIQUE;
    }

    std::vector<THandle> created;
    // Undoes the copies made so far and answers the status of the failure.
    auto fail = [&](d2fstatus status) {
        for (const THandle h : created)
            model_.Destroy(h);
        return status;
    };
    auto copyOne = [&](THandle to, THandle from, const std::string& as) -> d2fstatus {
        THandle made = 0;
        if (const TStatus s = model_.Duplicate(to, from, as, &made, !replicate);
            s != TStatus::Success)
            return ToD2fStatus(s);
        created.push_back(made);
        return replicate ? SubClass(made, from, false) : D2FS_SUCCESS;
    };
    if (const d2fstatus s = copyOne(owner, object, newName); s != D2FS_SUCCESS)
        return fail(s);
    for (const THandle member : members)
        if (const d2fstatus s = copyOne(targetModule, member, ""); s != D2FS_SUCCESS)
            return fail(s);
    *copy = created.front();
    return D2FS_SUCCESS;
}

// Both handles must be objects, not modules, of the same type, and each must sit inside a loaded
// module. For example, a parent in a module loaded from "/src/base_olb.xml" writes "base.olb" as
// the Parent Filename, or that name under the folder's absolute path when keepPath is true.
d2fstatus TD2fSession::SubClass(d2fob object, d2fob parent, bool keepPath) {
    lastTyped_ = 0;
    static const TPropId kParentFilename = Prop("Parent Filename");
    static const TPropId kParentModule = Prop("Parent Module");
    static const TPropId kParentModuleType = Prop("Parent Module Type");
    static const TPropId kParentName = Prop("Parent Name");
    static const TPropId kParentType = Prop("Parent Type");
    if (!model_.IsValid(object) || !model_.IsValid(parent) || modules_.count(object) ||
        modules_.count(parent))
        return D2FS_WRONG_OBJECT;
    if (object == parent)
        return D2FS_BAD_ARGUMENT;
    TObjectType type = TObjectType::Any, parentType = TObjectType::Any;
    model_.QueryType(object, &type);
    model_.QueryType(parent, &parentType);
    if (type != parentType)
        return D2FS_BAD_TYPE;
    const THandle module = ModuleOf(object);
    const THandle parentModule = ModuleOf(parent);
    if (!module || !parentModule)
        return D2FS_WRONG_OBJECT;

    std::string parentName, parentModuleName;
    model_.GetName(parent, &parentName);
    model_.GetName(parentModule, &parentModuleName);
    TObjectType parentModuleType = TObjectType::Any;
    model_.QueryType(parentModule, &parentModuleType);
    // The attributes the converter writes for a subclassed object; the parent's file only
    // when it is another module, with its folder when the path is kept. A parent in the same
    // module drops the file of an earlier parent.
    if (parentModule == module) {
        if (const TStatus s = model_.ClearValue(object, kParentFilename); s != TStatus::Success)
            return ToD2fStatus(s);
    } else {
        const fs::path file = modules_.at(parentModule).path;
        const std::string forms = FormsFileName(file);
        const std::string written =
            keepPath ? (fs::absolute(file).parent_path() / forms).string() : forms;
        if (const TStatus s = model_.SetText(object, kParentFilename, written);
            s != TStatus::Success)
            return ToD2fStatus(s);
    }
    // A child of an object subclassed from the parent's owner is a sub-object: it is marked as
    // such and names no parent of its own, as the converter writes it.
    static const TPropId kOwner = Prop("Owner");
    static const TPropId kSubObject = Prop("Subclass Sub Object");
    THandle owner = 0, parentOwner = 0;
    model_.GetObject(object, kOwner, &owner);
    model_.GetObject(parent, kOwner, &parentOwner);
    // When the object's owner is subclassed from the parent's owner, the object gets the
    // sub-object mark and all five parent links are cleared.
    if (owner != 0 && parentOwner != 0 && model_.IsSubclassedFrom(owner, parentOwner)) {
        for (const TPropId link :
             {kParentFilename, kParentModule, kParentModuleType, kParentName, kParentType})
            model_.ClearValue(object, link);
        model_.SetBool(object, kSubObject, true);
    } else {
        model_.SetText(object, kParentModule, parentModuleName);
        // Type codes are written in the files' numbering, which FromFileNumbering translates back
        // on read.
        model_.SetNumber(object, kParentModuleType, FileTypeCodes().TypeNumber(parentModuleType));
        model_.SetText(object, kParentName, parentName);
        model_.SetNumber(object, kParentType, FileTypeCodes().TypeNumber(parentType));
    }
    // DropInherited is given both handles last, after all the parent links are in place.
    return ToD2fStatus(model_.DropInherited(object, parent));
}

// The checks run in order: out pointer, owner, type, name, ownership, uniqueness. For example, an
// unknown type with an empty name answers D2FS_BAD_TYPE, not D2FS_BAD_ARGUMENT.
d2fstatus TD2fSession::Create(d2fob owner, const char* name, d2fotyp type, d2fob* object) {
    lastTyped_ = 0;
    if (!object)
        return D2FS_BAD_ARGUMENT;
    if (!model_.IsValid(owner))
        return D2FS_WRONG_OBJECT;
    const std::optional<TObjectType> modelType = generation_.TypeOf(type);
    if (!modelType || *modelType == TObjectType::Any || IsModuleType(*modelType))
        return D2FS_BAD_TYPE;
    if (!name || !*name)
        return D2FS_BAD_ARGUMENT;
    if (!CanOwn(owner, *modelType))
        return D2FS_WRONG_PARENT;
    if (FindChild(owner, *modelType, name))
        return D2FS_OBJECT_NOT_UNIQUE;
    THandle created = 0;
    const TStatus status = model_.Create(owner, name, *modelType, &created);
    if (status != TStatus::Success)
        return ToD2fStatus(status);
    *object = created;
    return D2FS_SUCCESS;
}

// A null name is searched for as the empty string, and the match is case-insensitive through
// FindChild.
d2fstatus TD2fSession::Find(d2fob owner, const char* name, d2fotyp type, d2fob* object) {
    if (!object)
        return D2FS_BAD_ARGUMENT;
    if (!model_.IsValid(owner))
        return D2FS_WRONG_OBJECT;
    const std::optional<TObjectType> modelType = generation_.TypeOf(type);
    if (!modelType)
        return D2FS_BAD_TYPE;
    const THandle found = FindChild(owner, *modelType, name ? name : "");
    if (!found)
        return D2FS_OBJECT_NOT_FOUND;
    *object = found;
    return D2FS_SUCCESS;
}

// Positions are 1-based. With a tab, position is the index among the tab's children. With the
// whole library, the library's children are walked in order: a tab counts each of its children,
// and any other child counts as one. For example, with children [tab A holding 2, tab B holding 1,
// group G], position 3 is B's object and 4 is G; 5 is D2FS_INVALID_INDEX.
d2fstatus TD2fSession::FindByPosition(d2fob container, bool wholeLibrary, int32_t position,
                                      d2fob* object) {
    if (!object)
        return D2FS_BAD_ARGUMENT;
    TObjectType type = TObjectType::Any;
    if (model_.QueryType(container, &type) != TStatus::Success)
        return D2FS_WRONG_OBJECT;
    if (type != (wholeLibrary ? TObjectType::ObjectLibrary : TObjectType::ObjectLibraryTab))
        return D2FS_WRONG_OBJECT;
    if (position < 1)
        return D2FS_INVALID_INDEX;
    if (!wholeLibrary) {
        THandle found = 0;
        if (model_.ObjectAt(container, position, &found) != TStatus::Success || found == 0)
            return D2FS_INVALID_INDEX;
        *object = found;
        return D2FS_SUCCESS;
    }
    // The library's objects are those of its tabs, tab by tab, and then the objects stored
    // beside the tabs: the members of the library's object groups.
    int32_t left = position;
    for (int32_t t = 1;; ++t) {
        THandle child = 0;
        if (model_.ObjectAt(container, t, &child) != TStatus::Success || child == 0)
            break;
        TObjectType childType = TObjectType::Any;
        model_.QueryType(child, &childType);
        if (childType != TObjectType::ObjectLibraryTab) {
            if (--left == 0) {
                *object = child;
                return D2FS_SUCCESS;
            }
            continue;
        }
        for (int32_t i = 1;; ++i) {
            THandle found = 0;
            if (model_.ObjectAt(child, i, &found) != TStatus::Success || found == 0)
                break;
            if (--left == 0) {
                *object = found;
                return D2FS_SUCCESS;
            }
        }
    }
    return D2FS_INVALID_INDEX;
}

// The default is a Real system in Point units with 7x14 cells; a value name the property lacks
// becomes 0. The handle exists only in coords_ until ApplyCoord copies its settings into a form
// module.
d2fstatus TD2fSession::CreateCoord(d2fob* coord) {
    if (!coord)
        return D2FS_BAD_ARGUMENT;
    TCoordSettings settings;
    const TPropertyDef& system = ::Property(Prop("Coordinate System"));
    const TPropertyDef& unit = ::Property(Prop("Real Unit"));
    settings.system = ValueFromName(system, "Real").value_or(0);
    settings.realUnit = ValueFromName(unit, "Point").value_or(0);
    settings.cellWidth = 7;
    settings.cellHeight = 14;
    const d2fob handle = nextCoord_++;
    coords_[handle] = settings;
    *coord = handle;
    return D2FS_SUCCESS;
}

// Applies only to form modules. A module without a coordinate object gets a new one, with nothing
// rescaled.
d2fstatus TD2fSession::ApplyCoord(d2fob coord, d2fob module) {
    static const TPropId kCoordInfo = Prop("Coordinate Information");
    const auto c = coords_.find(coord);
    const auto m = modules_.find(module);
    if (c == coords_.end() || m == modules_.end() || m->second.kind != TModuleFileKind::Form)
        return D2FS_WRONG_OBJECT;
    THandle target = 0;
    const TCoordSettings& v = c->second;
    if (model_.GetObject(module, kCoordInfo, &target) != TStatus::Success || target == 0) {
        const TStatus s = model_.Create(module, "", TObjectType::Coordinate, &target);
        if (s != TStatus::Success)
            return ToD2fStatus(s);
    } else {
        // The positions and sizes are in the old unit: they are converted to the new one.
        TCoordSettings old;
        model_.GetNumber(target, Prop("Coordinate System"), &old.system);
        model_.GetNumber(target, Prop("Real Unit"), &old.realUnit);
        model_.GetNumber(target, Prop("Character Cell Width"), &old.cellWidth);
        model_.GetNumber(target, Prop("Character Cell Height"), &old.cellHeight);
        const auto [oldX, oldY] = PointsPerUnit(old);
        const auto [newX, newY] = PointsPerUnit(v);
        if (oldX > 0 && oldY > 0 && newX > 0 && newY > 0 && (oldX != newX || oldY != newY))
            if (const TStatus s = model_.ScaleMeasures(module, oldX / newX, oldY / newY);
                s != TStatus::Success)
                return ToD2fStatus(s);
    }
    // All five writes are made while the initializer list is built, before any status is checked,
    // so a failed write does not stop the later ones. The first failing status is the one
    // returned.
    for (const TStatus s :
         {model_.SetNumber(target, Prop("Coordinate System"), v.system),
          model_.SetNumber(target, Prop("Real Unit"), v.realUnit),
          model_.SetBool(target, Prop("Default Font Scaling"), v.defaultFontScaling),
          model_.SetNumber(target, Prop("Character Cell Width"), v.cellWidth),
          model_.SetNumber(target, Prop("Character Cell Height"), v.cellHeight)})
        if (s != TStatus::Success)
            return ToD2fStatus(s);
    return D2FS_SUCCESS;
}
