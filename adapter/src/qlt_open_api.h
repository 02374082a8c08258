#pragma once

// The adapter's API object: owns one Open API context, answers the catalogue from the build's
// tables and the caches filled at Initialize, loads module files and makes coordinate systems.
// A build specialises it only by the TAdapterBuild it passes in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adapter_build.h"
#include "openapi/d2f.h"
#include "platform/com_object.h"
#include "qlt_object.h"
#include "typelib/qlt_interfaces.h"

class TQltOpenApi : public TComObject<IQltOpenApi, IID_IQltOpenApi>, public IQltPropValues {
  public:
    TQltOpenApi(const TAdapterBuild& build, TServerLocks* locks);

    // One reference count and QueryInterface for both interfaces.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        return TComObject::QueryInterface(iid, object);
    }
    uint32_t AddRef() override { return TComObject::AddRef(); }
    uint32_t Release() override { return TComObject::Release(); }

    HRESULT Initialize() override;
    HRESULT Finalize() override;
    HRESULT GetFFOMax(int32_t* max) override;
    HRESULT GetFPMax(int32_t* max) override;
    HRESULT GetSelectableFFO(int32_t iFFO, int32_t* uFFO) override;
    HRESULT GetFFOName(int32_t uFFO, std::string* name) override;
    HRESULT GetFPName(int32_t uFP, std::string* name) override;
    HRESULT GetFPType(int32_t uFP, int32_t* type) override;
    HRESULT GetFFONextFP(int32_t uFFO, int32_t iFP, int32_t* uFP, VARIANT_BOOL* found) override;
    HRESULT GetFPFromConstName(const std::string& sConst, int32_t* uFP) override;
    HRESULT IsFPParsable(int32_t uFP, VARIANT_BOOL* parsable) override;
    HRESULT Connect(const std::string& sConnect, int32_t* Result) override;
    HRESULT Disconnect(int32_t* Result) override;
    HRESULT LoadFile(const std::string& sFilename, IQltFileObject** obj, int32_t* Result) override;
    HRESULT GetErrorText(int32_t uError, std::string* text) override;
    HRESULT IsFPReadOnly(int32_t uFFO, int32_t uFP, VARIANT_BOOL* readOnly) override;
    HRESULT GetLibName(std::string* name) override;
    HRESULT GetBuilderVersion(int32_t* uVersion, int32_t* Result) override;
    HRESULT IsValidFilename(const std::string& sFilename, VARIANT_BOOL* valid) override;
    HRESULT GetFPValueName(int32_t uFP, int32_t uValue, std::string* name) override;
    HRESULT GetClassFP(QltPropClass uClass, int32_t uIndex, int32_t* uFP) override;
    HRESULT IsValidChildType(int32_t uFFOParent, int32_t uFFOChild, VARIANT_BOOL* valid) override;
    HRESULT IsImplemented(QltFunction qfn, VARIANT_BOOL* implemented) override;
    HRESULT GetDisplayTextFPCode(int32_t uFFO, int32_t uFP, std::string* code) override;
    HRESULT CreateCoordSys(int32_t uCoordSys, int32_t uRealUnit, VARIANT_BOOL bDefaultFontScaling,
                           int32_t uCellWidth, int32_t uCellHeight, IQltObject** oCoordSys,
                           int32_t* Result) override;
    HRESULT GetPropValues(IQltObject* obj, int32_t count, const int32_t* uFPs,
                          const int32_t* uTypes, QltPropValue* values, int32_t* found) override;

  protected:
    void* QueryOther(const IID& iid) override {
        return iid == IID_IQltPropValues ? static_cast<IQltPropValues*>(this) : nullptr;
    }

  private:
    struct TPropInfo {
        std::string name;
        int32_t type = 0;
    };

    void FillCaches();
    TWrapperSite Site() { return {&build_, &context_, Locks()}; }

    const TAdapterBuild& build_;
    d2fctx context_ = 0;
    d2fctxa attributes_{};
    std::vector<std::vector<int32_t>> propLists_;
    std::vector<TPropInfo> props_;
    std::vector<std::string> typeNames_;
    // GetPropValues' request in Open API numbers and what it found.
    std::vector<d2fprop> valueProps_;
    std::vector<d2fpval> valuesFound_;
};

// The module kind of a file name: by its extension (".FMB" form, ".MMB" menu, ".PLL" PL/SQL
// library, ".OLB" object library, any letter case) or by the converter's names NAME_fmb.xml,
// NAME_mmb.xml and NAME_olb.xml; nullopt for any other name.
std::optional<TModuleKind> ModuleKindOf(const std::string& fileName);
