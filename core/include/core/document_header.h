#pragma once

// The `Header` section that every document kind (operation, project, batch operation, compare
// options) begins with: the fixed `Signature` that marks a file as a Quillet document, and for
// documents that store type or property numbers the adapter's `Library` name.

#include <optional>
#include <string>

#include "core/nv_storage.h"

// "QLTD" read as a big-endian 32-bit number; the same in every document kind.
inline constexpr int kDocumentSignature = 1363956804;

struct TDocumentHeader {
    std::optional<int> Signature;  // none when the key is missing
    std::optional<std::string> Library;
};

// Writes `Signature` and, unless `library` is empty, `Library`.
void WriteDocumentHeader(TNvStorage& storage, const std::string& library);
// The header's values as the file holds them.
TDocumentHeader ReadDocumentHeader(TNvStorage& storage);
