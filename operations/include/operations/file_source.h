#pragma once

// File sources: what lists the module files of an operation, gives the directory to work in,
// and receives a status text per file while the operation runs.

#include <memory>
#include <string>
#include <vector>

#include "core/nv_storage.h"

class TFileSource {
  public:
    // `sectionName`: the document section that holds the source; "FileSource" when empty.
    explicit TFileSource(const std::string& sectionName = {});
    virtual ~TFileSource() = default;

    virtual int Count() { return 0; }
    // The name of file `index`; empty beyond the end.
    virtual std::string GetFile(int index) {
        (void)index;
        return {};
    }
    virtual void SetStatus(int index, const std::string& text) {
        (void)index;
        (void)text;
    }
    virtual void LoadFrom(TNvStorage& storage) { (void)storage; }
    // Writes `ClassName` into the source's section; descendants add their keys.
    virtual void SaveTo(TNvStorage& storage);
    // The directory to work in; empty: each file's own directory.
    virtual std::string WorkingDir() { return {}; }
    virtual std::string ClassName() const { return "TFileSource"; }

    const std::string SectionName;
};

// The list control that a `TListViewFileSource` may show its files in: one row per file, the
// file name as caption and a status column.
class TFileListControl {
  public:
    virtual ~TFileListControl() = default;
    virtual int RowCount() = 0;
    virtual std::string RowCaption(int row) = 0;
    // Sets the status column of `row`; ignores rows that do not exist.
    virtual void SetRowStatus(int row, const std::string& text) = 0;
    virtual void AddRow(const std::string& caption) = 0;
};

// An explicit list of files, in a list control (not owned) or, without one, in its own list.
class TListViewFileSource : public TFileSource {
  public:
    explicit TListViewFileSource(TFileListControl* control = nullptr,
                                 const std::string& sectionName = {});

    int Count() override;
    std::string GetFile(int index) override;
    void SetStatus(int index, const std::string& text) override;
    // Reads `Count` and the numbered keys, appending to the files already listed, then
    // `CurrentDir`.
    void LoadFrom(TNvStorage& storage) override;
    void SaveTo(TNvStorage& storage) override;
    std::string WorkingDir() override { return CurrentDir; }
    std::string ClassName() const override { return "TListViewFileSource"; }

    void AddFile(const std::string& name);
    void SetCurrentDir(const std::string& dir) { CurrentDir = dir; }

    std::string CurrentDir;

  private:
    TFileListControl* control_;
    std::vector<std::string> files_;
};

// The files of a project document, read from it at every question.
class TProjectFileSource : public TFileSource {
  public:
    // `fileName` loses one pair of enclosing quotes.
    explicit TProjectFileSource(const std::string& fileName = {},
                                const std::string& sectionName = {});

    // 0 when there is no project file; otherwise its `Count` key, or fewer when the numbered
    // keys present end earlier.
    int Count() override;
    // The numbered key of the project, cut to 256 characters; empty when missing.
    std::string GetFile(int index) override;
    void LoadFrom(TNvStorage& storage) override;
    void SaveTo(TNvStorage& storage) override;
    std::string WorkingDir() override { return CurrentDir; }
    std::string ClassName() const override { return "TProjectFileSource"; }

    std::string FileName;
    std::string CurrentDir;

  private:
    // The project, read again only when it changed on disk.
    TNvIniStorage& Project();
    std::unique_ptr<TNvIniStorage> project_;
};

// One file.
class TSingleFileSource : public TFileSource {
  public:
    explicit TSingleFileSource(const std::string& fileName = {},
                               const std::string& sectionName = {});

    int Count() override { return 1; }
    std::string GetFile(int index) override { return index == 0 ? FileName : std::string(); }
    void LoadFrom(TNvStorage& storage) override;
    void SaveTo(TNvStorage& storage) override;
    std::string ClassName() const override { return "TSingleFileSource"; }

    std::string FileName;
};

// The source that section `section` ("FileSource" when empty) of `storage` describes, loaded
// from it; null when its `ClassName` names none of the three kinds.
std::unique_ptr<TFileSource> CreateFileSource(TNvStorage& storage, const std::string& section = {});
