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

class TQltOpenApi : public TComObject<IQltOpenApi, IID_IQltOpenApi>,
                    public IQltPropValues,
                    public IQltBulkReads {
  public:
    TQltOpenApi(const TAdapterBuild& build, TServerLocks* locks);

    // One reference count and QueryInterface for the three interfaces.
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
    HRESULT GetValueChanges(IQltObject* obj, int32_t count, const int32_t* uFPs,
                            const int32_t* uTypes, int32_t* shared, QltPropValue* values,
                            int32_t* found) override;
    HRESULT GetSharedValues(int32_t shared, int32_t count, QltPropValue* values,
                            int32_t* found) override;
    HRESULT GetChildren(IQltObject* obj, int32_t count, const int32_t* uFPs,
                        std::vector<QltChild>* children) override;
    HRESULT ReadTree(IQltObject* obj, int32_t typeCount, const int32_t* counts,
                     const int32_t* const* uFPs, const int32_t* const* uTypes, int32_t childCount,
                     const int32_t* childFPs, QltTree* tree) override;

  protected:
    void* QueryOther(const IID& iid) override {
        if (iid == IID_IQltPropValues)
            return static_cast<IQltPropValues*>(this);
        if (iid == IID_IQltBulkReads)
            return static_cast<IQltBulkReads*>(this);
        return nullptr;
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
    // GetChildren's and ReadTree's requests in Open API numbers.
    std::vector<d2fprop> childProps_;
    std::vector<std::vector<d2fprop>> treeProps_;
    std::vector<const d2fprop*> treePropLists_;
    // The request that valueProps_ holds, in the caller's numbers.
    std::vector<int32_t> valueRequest_;
    // Fills valueProps_ and valuesFound_ for a request of `count` properties.
    void PrepareValues(int32_t count, const int32_t* uFPs);
    // Copies `n` entries of valuesFound_ into `values`.
    void CopyValues(int32_t n, QltPropValue* values) const;
};

// The module kind of a file name: by its extension (".FMB" form, ".MMB" menu, ".PLL" PL/SQL
// library, ".OLB" object library, any letter case) or by the converter's names NAME_fmb.xml,
// NAME_mmb.xml and NAME_olb.xml; nullopt for any other name.
std::optional<TModuleKind> ModuleKindOf(const std::string& fileName);
