#include "core/document_header.h"

namespace {
constexpr const char* kSection = "Header";
// A value no key holds: tells a missing key from one that holds the default.
constexpr const char* kMissing = "\x01";
}  // namespace

void WriteDocumentHeader(TNvStorage& storage, const std::string& library) {
    auto section = storage.Section(kSection);
    section->WriteInteger("Signature", kDocumentSignature);
    if (!library.empty())
        section->WriteString("Library", library);
}

TDocumentHeader ReadDocumentHeader(TNvStorage& storage) {
    auto section = storage.Section(kSection);
    TDocumentHeader header;
    if (section->ReadString("Signature", kMissing) != kMissing)
        header.Signature = section->ReadInteger("Signature", 0);
    if (std::string library = section->ReadString("Library", kMissing); library != kMissing)
        header.Library = std::move(library);
    return header;
}
