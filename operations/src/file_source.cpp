/*
 * Implements the sources of files an operation works on: a list held in memory or in a list
 * control, a project file that names the files, and a single file. Each source writes its class
 * name into its own section, by default "FileSource". CreateFileSource reads that name back to
 * build the same kind of source, which then loads its own settings.
 */
#include "operations/file_source.h"

#include <filesystem>

#include "core/text_utils.h"

namespace {

constexpr const char* kDefaultSection = "FileSource";
constexpr size_t kMaxProjectFileName = 256;

std::string SectionOrDefault(const std::string& name) {
    return name.empty() ? kDefaultSection : name;
}

// The text cut to `max` code points (UTF-8), never inside a character.
std::string CutToCodePoints(const std::string& text, size_t max) {
    // Continuation bytes (10xxxxxx) are skipped, so only lead bytes are counted, and the cut falls
    // before the lead byte of character max+1. E.g. max 2 on "aéb" (bytes 61 C3 A9 62) returns
    // "aé", three bytes.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (count++ == max)
            return text.substr(0, i);
    }
    return text;
}

}  // namespace

TFileSource::TFileSource(const std::string& sectionName)
    : SectionName(SectionOrDefault(sectionName)) {}

void TFileSource::SaveTo(TNvStorage& storage) {
    storage.Section(SectionName)->WriteString("ClassName", ClassName());
}

TListViewFileSource::TListViewFileSource(TFileListControl* control, const std::string& sectionName)
    : TFileSource(sectionName), control_(control) {}

// With a control the rows live there and files_ is not touched; without one, files_ holds the
// names.
int TListViewFileSource::Count() {
    return control_ ? control_->RowCount() : static_cast<int>(files_.size());
}

std::string TListViewFileSource::GetFile(int index) {
    if (index < 0 || index >= Count())
        return {};
    return control_ ? control_->RowCaption(index) : files_[index];
}

// Without a control there is nowhere to show a status, so it is dropped.
void TListViewFileSource::SetStatus(int index, const std::string& text) {
    if (control_ && index >= 0 && index < control_->RowCount())
        control_->SetRowStatus(index, text);
}

void TListViewFileSource::AddFile(const std::string& name) {
    if (control_)
        control_->AddRow(name);
    else
        files_.push_back(name);
}

void TListViewFileSource::LoadFrom(TNvStorage& storage) {
    auto section = storage.Section(SectionName);
    // Entries are read under keys "0", "1" and so on, up to the count ReadListCount gives, and
    // appended to what the source already holds.
    const int count = ReadListCount(storage, SectionName, section->ReadInteger("Count", 0));
    for (int i = 0; i < count; ++i)
        AddFile(section->ReadString(std::to_string(i), ""));
    CurrentDir = section->ReadString("CurrentDir", "");
}

void TListViewFileSource::SaveTo(TNvStorage& storage) {
    TFileSource::SaveTo(storage);
    auto section = storage.Section(SectionName);
    section->WriteString("CurrentDir", CurrentDir);
    const int count = Count();
    section->WriteInteger("Count", count);
    for (int i = 0; i < count; ++i)
        section->WriteString(std::to_string(i), GetFile(i));
}

TProjectFileSource::TProjectFileSource(const std::string& fileName, const std::string& sectionName)
    : TFileSource(sectionName), FileName(Unquote(fileName)) {}

// Zero when no project file is set or it is not a regular file, so a missing project reads as an
// empty list.
int TProjectFileSource::Count() {
    std::error_code ec;
    if (FileName.empty() || !std::filesystem::is_regular_file(FileName, ec))
        return 0;
    auto section = Project().Section(SectionName);
    return CountPresent(section->ReadInteger("Count", 0), section->Keys(), "");
}

// Keeps one open project storage and reopens it only when FileName has changed, e.g. after
// LoadFrom.
TNvIniStorage& TProjectFileSource::Project() {
    if (!project_ || project_->FileName != FileName)
        project_ = std::make_unique<TNvIniStorage>(FileName);
    return *project_;
}

std::string TProjectFileSource::GetFile(int index) {
    if (FileName.empty())
        return {};
    // Each name is cut to kMaxProjectFileName code points, and a key absent from the project gives
    // an empty string.
    return CutToCodePoints(Project().Section(SectionName)->ReadString(std::to_string(index), ""),
                           kMaxProjectFileName);
}

void TProjectFileSource::LoadFrom(TNvStorage& storage) {
    auto section = storage.Section(SectionName);
    CurrentDir = section->ReadString("CurrentDir", "");
    // The name is taken as stored, without the Unquote that the constructor applies.
    FileName = section->ReadString("Filename", "");
}

void TProjectFileSource::SaveTo(TNvStorage& storage) {
    TFileSource::SaveTo(storage);
    auto section = storage.Section(SectionName);
    section->WriteString("CurrentDir", CurrentDir);
    section->WriteString("Filename", FileName);
}

TSingleFileSource::TSingleFileSource(const std::string& fileName, const std::string& sectionName)
    : TFileSource(sectionName), FileName(fileName) {}

void TSingleFileSource::LoadFrom(TNvStorage& storage) {
    FileName = storage.Section(SectionName)->ReadString("Filename", "");
}

void TSingleFileSource::SaveTo(TNvStorage& storage) {
    TFileSource::SaveTo(storage);
    storage.Section(SectionName)->WriteString("Filename", FileName);
}

// An unknown or missing class name gives a null pointer. Project and single sources start without
// a file name and take it from LoadFrom. A list source gets no control, so it keeps its names in
// memory.
std::unique_ptr<TFileSource> CreateFileSource(TNvStorage& storage, const std::string& section) {
    const std::string name = SectionOrDefault(section);
    const std::string className = storage.Section(name)->ReadString("ClassName", "");
    std::unique_ptr<TFileSource> source;
    if (className == "TListViewFileSource")
        source = std::make_unique<TListViewFileSource>(nullptr, name);
    else if (className == "TProjectFileSource")
        source = std::make_unique<TProjectFileSource>("", name);
    else if (className == "TSingleFileSource")
        source = std::make_unique<TSingleFileSource>("", name);
    if (source)
        source->LoadFrom(storage);
    return source;
}
