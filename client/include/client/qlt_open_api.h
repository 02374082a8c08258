#pragma once

// The Forms API client: the program's one guarded access to the selected adapter. Every method
// calls the adapter method of the same name; without an adapter it answers from a small built-in
// catalogue, and when the adapter fails it shows "Exception calling <method>" with the error's
// message and answers a fixed default, so no adapter failure ends the caller's work.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com.h"
#include "typelib/qlt_interfaces.h"

class TQltOpenApi {
  public:
    // No-adapter mode.
    TQltOpenApi() = default;
    // Uses `api` (already created; Initialize is not called here).
    explicit TQltOpenApi(TComPtr<IQltOpenApi> api) : api_(std::move(api)) {}

    bool HasAdapter() const { return static_cast<bool>(api_); }

    void Initialize();
    void Finalize();
    int32_t Connect(const std::string& sConnect);
    // Why the last Connect or LoadFile failed, as the adapter told it; empty when it did not
    // say.
    const std::string& FailureReason() const { return failureReason_; }
    int32_t Disconnect();
    int32_t GetBuilderVersion(int32_t& uVersion);
    std::string GetErrorText(int32_t uError);
    int32_t GetFFOMax();
    // The display name of the adapter's constant name when it has one, else its text unchanged.
    std::string GetFFOName(int32_t uFFO);
    bool GetFFONextFP(int32_t uFFO, int32_t iFP, int32_t& uFP);
    int32_t GetFPMax();
    std::string GetFPName(int32_t uFP);
    int32_t GetFPType(int32_t uFP);
    std::string GetLibName();
    int32_t GetSelectableFFO(int32_t iFFO);
    bool IsFPParsable(int32_t uFP);
    bool IsFPReadOnly(int32_t uFFO, int32_t uFP);
    bool IsValidFilename(const std::string& sFilename);
    int32_t LoadFile(const std::string& sFilename, TComPtr<IQltFileObject>& obj);
    std::string GetFPValueName(int32_t uFP, int32_t uValue);
    bool IsImplemented(QltFunction qfn);
    std::string GetDisplayTextFPCode(int32_t uFFO, int32_t uFP);
    int32_t GetClassFP(QltPropClass uClass, int32_t uIndex);
    int32_t CreateCoordSys(int32_t uCoordSys, int32_t uRealUnit, bool bDefaultFontScaling,
                           int32_t uCellWidth, int32_t uCellHeight, TComPtr<IQltObject>& oCoordSys);
    // Reads the simple properties `props` of `obj`, each as the type in `types`, in one
    // adapter call: `values` (at least as many entries as `props`) gets one entry per property
    // that the object has, in request order, and `found` their number. False, with nothing
    // shown, when there is no adapter, the adapter has no bulk read, or the call failed or
    // answered entries out of order: then read one by one.
    bool GetPropValues(IQltObject* obj, std::span<const int32_t> props,
                       std::span<const int32_t> types, std::span<QltPropValue> values,
                       int32_t& found);
    // GetPropValues split into what objects of one kind share and the object's own entries:
    // `shared` gets the number of the shared entries (read them once with GetSharedValues),
    // `values` and `found` the object's own entries in request order; the whole answer is the
    // shared entries, each replaced by the own entry of the same Index, with the other own
    // entries among them. With `shared` 0, `values` is the whole answer. False, with nothing
    // shown, when the adapter lacks the call, or the call failed or answered out of order.
    bool GetValueChanges(IQltObject* obj, std::span<const int32_t> props,
                         std::span<const int32_t> types, std::span<QltPropValue> values,
                         int32_t& found, int32_t& shared);
    // The entries named `shared` by GetValueChanges for a request of values.size() properties;
    // false, with nothing shown, when the adapter cannot answer them.
    bool GetSharedValues(int32_t shared, std::span<QltPropValue> values, int32_t& found);
    // The objects that `obj` owns through the object-valued properties `props`, in walk order
    // (see IQltBulkReads::GetChildren), each with a reference that `children` holds; false,
    // with nothing shown, when the adapter lacks the call or it failed.
    bool GetChildren(IQltObject* obj, std::span<const int32_t> props,
                     std::vector<QltChild>& children);
    // Reads `obj` and everything it owns at once (see IQltBulkReads::ReadTree): `props[t]` and
    // `types[t]` are the simple properties to read of objects of type t and their data types,
    // `childProps` the object-valued properties to follow. False, with nothing shown, when the
    // adapter lacks the call, the call failed (an object library, a failed read) or its answer
    // does not fit the request: then walk the objects one by one. `everyValueRead` tells
    // whether every value entry of the answer was read (Result 0).
    bool ReadTree(IQltObject* obj, const std::vector<std::vector<int32_t>>& props,
                  const std::vector<std::vector<int32_t>>& types,
                  std::span<const int32_t> childProps, QltTree& tree, bool& everyValueRead);
    // Releases the references that GetChildren put into `children` and empties it.
    static void ReleaseChildren(std::vector<QltChild>& children);

  private:
    // The adapter's bulk reads, asked for once; null when it has none.
    IQltBulkReads* BulkReads();
    // Whether entries [0, found) name properties of a request of `count` in increasing order.
    static bool InRequestOrder(std::span<const QltPropValue> values, int32_t found, size_t count);

    // True when the call succeeded; otherwise shows the "Exception calling" message.
    bool Guard(std::string_view callName, std::optional<std::string> failure);

    TComPtr<IQltOpenApi> api_;
    // The adapter's bulk read, asked for once.
    TComPtr<IQltPropValues> propValues_;
    bool propValuesAsked_ = false;
    TComPtr<IQltBulkReads> bulkReads_;
    bool bulkReadsAsked_ = false;
    std::string failureReason_;
};

// The program-wide client, the selected adapter and the Open API version text.
TQltOpenApi& QltOpenApi();
const std::string& SelectedAdapter();
void SetSelectedAdapter(const std::string& adapter);
const std::string& OpenApiVersionText();

// Reads the selected adapter from the registry value "QltGuid"; leaves it unchanged when the
// key cannot be read.
void ReadSelection();
// Writes the selected adapter to the registry; silently does nothing when that fails.
void WriteSelection();

// Creates the program-wide client for the selected adapter (no-adapter mode after the
// "Error loading class" message when the adapter cannot be created) and computes the Open API
// version text. Replaces a client that exists (after destroying it).
void CreateQltOpenApi();
// Finalizes the adapter and frees the program-wide client; QltOpenApi() then answers a
// client in no-adapter mode.
void DestroyQltOpenApi();
// Makes `client` the program-wide client without creating or finalizing anything, and returns
// the one it replaces (tests put a client on a fake adapter in place this way).
std::unique_ptr<TQltOpenApi> SetQltOpenApiForTesting(std::unique_ptr<TQltOpenApi> client);

// "1.2.34.56.78" from 12345678: s[1].s[2].s[3..4].s[5..6].s[7..8], missing pieces empty.
std::string MakeOpenApiVersionText(int32_t builderVersion);
