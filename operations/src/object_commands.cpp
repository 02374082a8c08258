// The object commands of find and replace: Add Object (copy, subclass, attach library),
// Delete Object and Set Coordinate System.

#include <filesystem>

#include "client/qlt_open_api.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "operations/object_calls.h"
#include "operations/operation_find_replace.h"
#include "operations/operation_locate.h"
#include "operations/operation_references.h"

namespace {

// The text is written to level-0 tracing only while that level is on.
void TraceOp(const std::string& text) {
    if (TraceEnabled(0))
        Trace(0, text);
}

// Only an ASCII lower-case first letter is raised: "replicating object" becomes "Replicating
// object". Other text is returned unchanged.
std::string Capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 32);
    return text;
}

// The status of an attach whose library the module has already.
constexpr int32_t kObjectNotUnique = 25;

}  // namespace

// Loads the file named for Add Object and finds in it the object of AddObjType and AddObjName,
// keeping the file in FileToAdd and the object in ObjectToAdd. RunObjectCommand then copies or
// subclasses that object into each module. A load failure or an object not found is logged here
// once.
void TOperationFindReplace::PrepareObjectToAdd(TContextBase& ctx) {
    // Commands numbered after acSubclassOlb load no file here.
    if (AddObjCmd > acSubclassOlb)
        return;
    TraceOp("... Opening file to add (" + AddObjFilename + ")");
    // The file is loaded by its full name from inside its directory, and the directory is
    // left again at once: the modules of the run keep their relative names, and what the
    // adapter records of the file later does not depend on the directory of a module.
    const std::string name = EnterFileDir(ctx, AddObjFilename);
    std::error_code ec;
    // The error_code form of absolute does not throw; if it fails, the name from EnterFileDir is
    // loaded as it is.
    const std::string fullName = std::filesystem::absolute(name, ec).string();
    const int32_t code = QltOpenApi().LoadFile(ec ? name : fullName, FileToAdd);
    // The directory is restored before the code is looked at, so a failed load does not leave the
    // run in the file's directory.
    RestoreDir(ctx);
    if (code != 0) {
        LogLoadError(ctx, code, "file " + AddObjFilename);
        return;
    }
    // A zero code with no file object leaves nothing to search.
    if (!FileToAdd)
        return;
    try {
        if (AddObjCmd == acCopyOlb || AddObjCmd == acSubclassOlb) {
            // Positions are tried from 1 until the adapter reports a non-zero status or no object.
            // The first object with the wanted type and name is taken.
            for (int32_t k = 1;; ++k) {
                TComPtr<IQltObject> obj;
                if (CallFindObjByPos(FileToAdd.Get(), k, obj) != 0 || !obj)
                    break;
                if (CallQueryType(obj.Get()) == AddObjType &&
                    CallGetName(obj.Get()) == AddObjName) {
                    ObjectToAdd = obj;
                    break;
                }
            }
        } else {
            // Other commands find the object anywhere in the file through TOperationLocate.
            TOperationLocate locate(AddObjType, AddObjName);
            locate.Run(ctx, FileToAdd.Get());
            ObjectToAdd = locate.Found;
        }
    } catch (const std::exception& e) {
        ctx.Log("Exception \"" + std::string(e.what()) +
                "\" caught while locating object to be added");
        // An object found before the exception is dropped, so a half-done search adds nothing.
        ObjectToAdd.Reset();
    }
    if (!ObjectToAdd)
        ctx.Log("Failed to locate object to be added (" + QltOpenApi().GetFFOName(AddObjType) +
                " " + AddObjName + ")");
}

// Builds the coordinate system that Set Coordinate System puts into each module. A non-zero code
// clears CoordSysObject and is logged. A zero code with no object means the adapter cannot make
// one.
void TOperationFindReplace::CreateCoordSysObject(TContextBase& ctx) {
    const int32_t code = QltOpenApi().CreateCoordSys(CoordSys, RealUnit, DefaultFontScaling,
                                                     CellWidth, CellHeight, CoordSysObject);
    TraceOp("create coord sys: " + std::to_string(code));
    if (code != 0)
        CoordSysObject.Reset();
    // Without a coordinate system no module can be changed: say why once, before the files.
    if (code != 0)
        ctx.Log(ErrorLine(code) + " creating the coordinate system");
    else if (!CoordSysObject)
        ctx.Log("The adapter in use (" + QltOpenApi().GetLibName() + ") has no coordinate systems");
}

// The found object is released before the file it came from is closed. The coordinate system is
// released in either case.
void TOperationFindReplace::ReleaseRunObjects() {
    ObjectToAdd.Reset();
    if (FileToAdd) {
        TraceOp("... Closing file to add");
        FileToAdd->Close();
        FileToAdd.Reset();
    }
    CoordSysObject.Reset();
}

// Runs one step for one object. An exception is logged with the object's type and name and marks
// the current file failed, and the caller goes on with its next object.
template <class TStep>
void TOperationFindReplace::ForObject(TContextBase& ctx, IQltObject* obj, TStep&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        ctx.Log("Exception \"" + std::string(e.what()) + "\" caught while processing object " +
                ObjectTypeAndName(obj));
        MarkFileFailed();
    }
}

void TOperationFindReplace::RunObjectCommand(TContextBase& ctx, IQltFileObject* module) {
    if (Operation == opAddObject) {
        // The copy and subclass commands need the object found by PrepareObjectToAdd. Each found
        // target is handled in its own ForObject, so one failure does not stop the others.
        if (AddObjCmd == acCopyFmb || AddObjCmd == acCopyOlb || AddObjCmd == acSubclassOlb) {
            if (!ObjectToAdd)
                return;
            for (int i = 0; i < ObjectsFound.Count(); ++i) {
                IQltObject* target = ObjectsFound[i];
                ForObject(ctx, target, [&] {
                    if (AddObjCmd == acSubclassOlb)
                        SubclassObject(ctx, target);
                    else
                        CopyObject(ctx, target);
                });
            }
        } else if (AddObjCmd == acAttachLibrary && ObjectsFound.Count() > 0) {
            // The library is attached once per module, and only when the search found something in
            // it.
            ForObject(ctx, module, [&] { AttachLibrary(ctx, module); });
        }
    } else if (Operation == opDeleteObject) {
        // All targets are collected first, so that the reference search below sees the module
        // before any object is gone.
        std::vector<IQltObject*> targets;
        for (int i = 0; i < ObjectsFound.Count(); ++i) {
            ctx.Log("object to be deleted: " + ObjectTypeAndName(ObjectsFound[i]));
            targets.push_back(ObjectsFound[i]);
        }
        // Objects name each other by name only: what still names a deleted object is told, as
        // the module then holds a reference that Forms cannot resolve.
        std::vector<std::vector<std::string>> references(targets.size());
        try {
            // On an exception `references` keeps one empty list per target: the objects are still
            // deleted, with no warnings.
            references = TOperationReferences().Run(ctx, module, targets);
        } catch (const std::exception& e) {
            ctx.Log("Exception \"" + std::string(e.what()) +
                    "\" caught while looking for references to the objects to be deleted");
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            IQltObject* obj = targets[i];
            const std::string label = ObjectTypeAndName(obj);
            bool deleted = false;
            ForObject(ctx, obj, [&] { deleted = DeleteObject(ctx, obj, "object"); });
            // Warnings are given only for objects whose deletion succeeded.
            if (deleted)
                for (const std::string& reference : references[i])
                    ctx.Log("Warning: property " + reference + " still names deleted " + label);
        }
    } else if (Operation == opSetCoordSys) {
        if (!CoordSysObject) {
            ctx.Log("No coordinate system to set");
            MarkFileFailed();
            return;
        }
        // Menus and libraries have no coordinate system; that is no failure of the module.
        if (!CallIsObjectType(module, qotFormModule)) {
            ctx.Log("no coordinate system in this module");
            return;
        }
        int32_t code = 0;
        // A failed HRESULT throws out of this method. A non-zero status is logged and marks the
        // file failed.
        ThrowIfFailed(module->SetCoordSystem(CoordSysObject.Get(), &code));
        if (code != 0) {
            ctx.Log(ErrorLine(code) + " setting coordinate system");
            MarkFileFailed();
        } else {
            ctx.Log("Set coordinate system");
            NoteChange();
        }
    }
}

// Deletes the objects that FixSubclassedChildren queued in ObjectsToDelete.
void TOperationFindReplace::DeleteCollected(TContextBase& ctx) {
    for (int i = 0; i < ObjectsToDelete.Count(); ++i) {
        IQltObject* obj = ObjectsToDelete[i];
        ForObject(ctx, obj, [&] { DeleteObject(ctx, obj, "object"); });
    }
}

// The label is taken before Delete, so the log line can name the object. Returns true only on
// status 0; `what` only words the log line.
bool TOperationFindReplace::DeleteObject(TContextBase& ctx, IQltObject* obj, const char* what) {
    const std::string label = ObjectTypeAndName(obj);
    int32_t code = 0;
    ThrowIfFailed(obj->Delete(&code));
    if (code != 0) {
        ctx.Log(ErrorLine(code) + " deleting " + what + " " + label);
        MarkFileFailed();
        return false;
    }
    ctx.Log(std::string("Deleting ") + what + " " + label);
    NoteChange();
    return true;
}

// Logs a non-zero code as an error and marks the file failed. A zero code logs the capitalized
// action and counts as a change.
void TOperationFindReplace::LogObjectResult(TContextBase& ctx, int32_t code,
                                            const std::string& action, const std::string& labels) {
    if (code != 0) {
        ctx.Log(ErrorLine(code) + " " + action + " " + labels);
        MarkFileFailed();
    } else {
        ctx.Log(Capitalized(action) + " " + labels);
        NoteChange();
    }
}

// Looks under `target` for an object of ObjectToAdd's type and name, and answers whether adding
// may go ahead. Create only refuses when one exists. Replace only deletes the existing one first
// and refuses when there is none. Add always proceeds. Any other mode refuses.
bool TOperationFindReplace::CheckAddMode(TContextBase& ctx, IQltObject* target) {
    TComPtr<IQltObject> existing;
    int32_t code = 0;
    ThrowIfFailed(target->FindObject(CallQueryType(ObjectToAdd.Get()),
                                     CallGetName(ObjectToAdd.Get()), existing.Put(), &code));
    switch (AddObjMode) {
        case amCreateOnly:
            if (!existing)
                return true;
            ctx.Log("Object with this name already exists: " + ObjectTypeAndName(existing.Get()));
            return false;
        case amReplaceOnly:
            if (existing) {
                DeleteObject(ctx, existing.Get(), "original object");
                return true;
            }
            ctx.Log("Object with this name does not exist: " +
                    ObjectTypeAndName(ObjectToAdd.Get()));
            return false;
        case amAddAlways:
            return true;
        default:
            return false;
    }
}

// The copy keeps ObjectToAdd's name. Replicate or Duplicate is chosen by `replicate`, and the copy
// is returned to the caller, null or not.
TComPtr<IQltObject> TOperationFindReplace::AddCopy(TContextBase& ctx, IQltObject* target,
                                                   bool replicate, const std::string& labels) {
    const std::string name = CallGetName(ObjectToAdd.Get());
    TComPtr<IQltObject> copy;
    int32_t code = 0;
    if (replicate) {
        ThrowIfFailed(ObjectToAdd->Replicate(target, name, copy.Put(), &code));
        LogObjectResult(ctx, code, "replicating object", labels);
    } else {
        ThrowIfFailed(ObjectToAdd->Duplicate(target, name, copy.Put(), &code));
        LogObjectResult(ctx, code, "duplicating object", labels);
    }
    return copy;
}

void TOperationFindReplace::CopyObject(TContextBase& ctx, IQltObject* target) {
    if (!CheckAddMode(ctx, target))
        return;
    AddCopy(ctx, target, AddObjReplicate,
            ObjectTypeAndName(ObjectToAdd.Get()) + " under " + ObjectTypeAndName(target));
}

// A plain duplicate is made and then subclassed to the source. Children are handled only when that
// subclassing returned 0.
void TOperationFindReplace::SubclassObject(TContextBase& ctx, IQltObject* target) {
    if (!CheckAddMode(ctx, target))
        return;
    const std::string labels =
        ObjectTypeAndName(ObjectToAdd.Get()) + " under " + ObjectTypeAndName(target);
    const TComPtr<IQltObject> copy = AddCopy(ctx, target, false, labels);
    if (!copy)
        return;
    int32_t code = 0;
    ThrowIfFailed(copy->SubClass(ObjectToAdd.Get(), ToVariantBool(AddObjFullPath), &code));
    LogObjectResult(ctx, code, "subclassing object", labels);
    if (code == 0)
        FixSubclassedChildren(ctx, copy.Get(), ObjectToAdd.Get());
}

// A child that cannot be subclassed itself still has its own children walked. A child whose
// subclassing failed is not descended into.
void TOperationFindReplace::SubclassChild(TContextBase& ctx, IQltObject* child, IQltObject* parent,
                                          const std::string& label) {
    if (CallCanSubClass(child)) {
        int32_t code = 0;
        ThrowIfFailed(child->SubClass(parent, ToVariantBool(AddObjFullPath), &code));
        LogObjectResult(ctx, code, "subclassing object", label);
        if (code != 0)
            return;
    }
    FixSubclassedChildren(ctx, child, parent);
}

void TOperationFindReplace::FixSubclassedChildren(TContextBase& ctx, IQltObject* newObj,
                                                  IQltObject* source) {
    // Two cases. An object group child whose copy and source both have real objects gets its real
    // object subclassed, and both the copy and that real object are queued for deletion. Otherwise
    // every object-typed property is walked and the two child chains are paired.
    TComPtr<IQltObject> a = CallGetOgcRealObj(newObj);
    TComPtr<IQltObject> b = CallGetOgcRealObj(source);
    if (a && b) {
        ctx.Log("Processing object referenced by Object Group Child");
        try {
            SubclassChild(
                ctx, a.Get(), b.Get(),
                ObjectTypeAndName(b.Get()) + " referenced by " + ObjectTypeAndName(source));
        } catch (const std::exception&) {
            ctx.Log("exception");
        }
        // AddUnique queues each object once, even when it is reached along more than one path.
        ObjectsToDelete.AddUnique(newObj);
        ObjectsToDelete.AddUnique(a.Get());
        return;
    }
    TQltOpenApi& api = QltOpenApi();
    const int32_t max = api.GetFPMax();
    // The bound is inclusive: property numbers run from 0 to GetFPMax.
    for (int32_t i = 0; i <= max; ++i) {
        if (api.GetFPType(i) != qptObject)
            continue;
        const std::string propName = api.GetFPName(i);
        if (propName.empty())
            continue;
        try {
            if (!CallHasProp(newObj, i))
                continue;
            // Only pairs whose owners carry the same data as newObj and source are subclassed, so
            // children owned elsewhere in a chain are passed over.
            const int32_t newData = CallGetData(newObj);
            const int32_t sourceData = CallGetData(source);
            TComPtr<IQltObject> c1, c2;
            CallGetObjProp(newObj, i, c1);
            CallGetObjProp(source, i, c2);
            // Children are paired by their position in the two chains.
            while (c1 && c2) {
                TComPtr<IQltObject> o1 = CallGetOwner(c1.Get());
                TComPtr<IQltObject> o2 = CallGetOwner(c2.Get());
                if (o1 && CallGetData(o1.Get()) == newData && o2 &&
                    CallGetData(o2.Get()) == sourceData) {
                    SubclassChild(
                        ctx, c1.Get(), c2.Get(),
                        ObjectTypeAndName(c2.Get()) + " under " + ObjectTypeAndName(source));
                }
                // Both chains advance together, and the walk ends at the shorter chain.
                c1 = CallGetNext(c1.Get());
                c2 = CallGetNext(c2.Get());
            }
        } catch (const std::exception& e) {
            // A failure in one property is logged and the next property is still tried.
            ctx.Log("Exception \"" + std::string(e.what()) +
                    "\" caught while processing property " + propName);
        }
    }
}

void TOperationFindReplace::AttachLibrary(TContextBase& ctx, IQltFileObject* module) {
    // The library is named by its full path or by its base name, as AddObjFullPath says. The
    // returned library object is not used and is released at once.
    const std::string name = AddObjFullPath ? AddObjFilename : FileBaseName(AddObjFilename);
    TComPtr<IQltFileObject> library;
    int32_t code = 0;
    ThrowIfFailed(module->AttachLibrary(name, library.Put(), &code));
    library.Reset();
    // Status 25 means the module has the library already: this is logged, but it is neither a
    // failure nor a change.
    if (code == kObjectNotUnique) {
        ctx.Log("Library " + AddObjName + " is attached already");
    } else if (code != 0) {
        ctx.Log(ErrorLine(code) + " attaching library " + AddObjName);
        MarkFileFailed();
    } else {
        ctx.Log("Attached library " + AddObjFilename);
        NoteChange();
    }
}
