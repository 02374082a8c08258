#include "ui/tool_windows.h"

#include "operations/file_source.h"

TfrmProgress* ShowBatchCompile(std::unique_ptr<TFileSource> source,
                               const std::string& connectString) {
    (void)source;
    (void)connectString;
    return nullptr;
}

TfrmBrowse* ShowBrowse(const std::string& fileName) {
    (void)fileName;
    return nullptr;
}

TfrmExtractText* ShowExtractText(const std::vector<std::string>& files, int mode) {
    (void)files;
    (void)mode;
    return nullptr;
}

TfrmNvTextViewer* ShowDatabaseDisplayTexts(QWidget* parent, const std::vector<std::string>& files,
                                           TfrProgressLog& log) {
    (void)parent;
    (void)files;
    (void)log;
    return nullptr;
}
