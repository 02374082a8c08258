// qltlib: the library that registers the adapter contract's type library. It implements no
// classes; registration records the type library and the Interface keys of the three
// interfaces, so that adapter type libraries can refer to them.

#include "platform/server_exports.h"
#include "typelib/qlt_interfaces.h"

namespace {

const TTypeLibRegistration kTypeLib{
    LIBID_QltLib,
    "1.0",
    "Quillet Type Library",
    1033,
    {
        {IID_IQltOpenApi, "IQltOpenApi"},
        {IID_IQltObject, "IQltObject"},
        {IID_IQltFileObject, "IQltFileObject"},
    },
};

}  // namespace

HRESULT DllGetClassObject(const CLSID& /*clsid*/, const IID& /*iid*/, void** object) {
    if (object)
        *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() {
    return S_OK;
}

HRESULT DllRegisterServer() {
    const std::string path = ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.empty())
        return SetErrorMessage("qltlib cannot find its own library file");
    return RegisterServer(path, {}, &kTypeLib);
}

HRESULT DllUnregisterServer() {
    return UnregisterServer({}, &kTypeLib);
}
