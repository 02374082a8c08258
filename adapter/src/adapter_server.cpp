/*
 * Serves and registers the COM classes of one adapter build, taking every identity from a
 * TAdapterBuild. GetClassObject hands out a factory only for the API class, whose objects get the
 * same build and lock counter. Registration writes all three classes and the type library, then
 * puts the API class in the QLT Open API category. Unregistration undoes this in reverse order and
 * finally deletes the API class's whole CLSID key.
 */
#include "adapter_server.h"

#include "platform/com_object.h"
#include "platform/registry.h"
#include "qlt_open_api.h"
#include "typelib/qlt_interfaces.h"

namespace {

// One record per class, in the order api, fileObject, object; the program identifier is
// typeLibName, a dot and the class name, e.g. "qltf10.QltOpenApi10", and every record names the
// build's type library.
std::vector<TClassRegistration> Classes(const TAdapterBuild& build) {
    std::vector<TClassRegistration> classes;
    for (const TClassIdentity* c : {&build.api, &build.fileObject, &build.object})
        classes.push_back({c->clsid, c->description, std::string(build.typeLibName) + "." + c->name,
                           build.typeLibId});
    return classes;
}

TTypeLibRegistration TypeLib(const TAdapterBuild& build) {
    // The interfaces belong to the qltlib type library; an adapter's own library only names
    // its classes.
    return {build.typeLibId, "1.0", build.typeLibHelp, 1033, {}};
}

std::string ImplementedCategoriesKey(const CLSID& clsid) {
    return "CLSID\\" + GuidToString(clsid) + "\\Implemented Categories";
}

}  // namespace

// Only the API class is served: the file object and object CLSIDs get CLASS_E_CLASSNOTAVAILABLE,
// with *object already null.
HRESULT AdapterGetClassObject(const TAdapterBuild& build, TServerLocks& locks, const CLSID& clsid,
                              const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != build.api.clsid)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The lambda holds build and locks by reference, so both must outlive the factory; the exports
    // pass ThisAdapterBuild() and a namespace-level TServerLocks.
    auto* factory = new TClassFactory(
        [&build, &locks]() -> IUnknown* {
            return static_cast<IQltOpenApi*>(new TQltOpenApi(build, &locks));
        },
        &locks);
    // Only the factory's QueryInterface result is returned; Release follows whether or not it
    // succeeded.
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

// The module path comes from an address inside this library, so the registry points at the library
// being registered.
HRESULT AdapterRegisterServer(const TAdapterBuild& build, const void* addressInLibrary) {
    const TTypeLibRegistration typeLib = TypeLib(build);
    const HRESULT hr = RegisterServer(ModulePath(addressInLibrary), Classes(build), &typeLib);
    // A failing category registration does not make the registration fail.
    RegisterCategory(CATID_QltOpenApi, 1033, kQltOpenApiCategoryName);
    RegisterClassImplCategory(build.api.clsid, CATID_QltOpenApi);
    return hr;
}

HRESULT AdapterUnregisterServer(const TAdapterBuild& build) {
    // The class leaves the category before its Implemented Categories key and then its classes are
    // removed.
    UnregisterClassImplCategory(build.api.clsid, CATID_QltOpenApi);
    RegDeleteKey(THive::ClassesRoot, ImplementedCategoriesKey(build.api.clsid));
    const TTypeLibRegistration typeLib = TypeLib(build);
    const HRESULT hr = UnregisterServer(Classes(build), &typeLib);
    // The category itself stays: other adapters may still be in it.
    RegDeleteKey(THive::ClassesRoot, "CLSID\\" + GuidToString(build.api.clsid));
    return hr;
}
