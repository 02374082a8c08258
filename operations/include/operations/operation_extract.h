#pragma once

// Text extraction: the quoted texts in the code of modules (with line numbers), their display
// texts (with property names), and, in the database mode, the INSERT statements of the
// display-texts script.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/string_output.h"
#include "operations/database_display_texts.h"
#include "operations/operation_base.h"

enum TExtractMode : int {
    emQuotedTexts = 0,
    emDisplayTexts = 1,
    emDatabaseDisplayTexts = 2,
};

// One row of the text list.
struct TExtractRow {
    std::string FileName;  // without folder
    std::string Object;    // the object label: type display name, a blank, the object's path
    std::string Property;
    int Line = 0;  // line of a quoted text within its code; 0 for display texts
    std::string Text;
};

// Calls `emit` with the line number (from 1) and the text of every single-quoted literal of
// PL/SQL `code`, in order. Lines end at CR LF when the code holds one, else at LF; quotes in
// comments are ignored, a doubled quote ends one literal and opens the next, and a literal not
// closed on its line is dropped.
void ScanQuotedTexts(std::string_view code,
                     const std::function<void(int line, std::string_view text)>& emit);

class TOperationExtract : public TOperationBase {
  public:
    // Loads the module (in the current directory), walks it and closes it unsaved; in the
    // database mode writes the module's DELETE statement first when asked.
    void ProcessFile(TContextBase& ctx, int index) override;
    // Counts list-of-values columns within their list of values.
    bool WantProps(TContextBase& ctx, TObj& rec) override;
    void TextProp(TContextBase& ctx, TObj& rec, int32_t propNo, const std::string& value,
                  TContextTreeNodeBase* node) override;
    void BeforeExecute(TContextBase& ctx) override;

    int Mode = emQuotedTexts;
    // Receives the rows of modes 0 and 1; not owned, may be null.
    std::vector<TExtractRow>* Rows = nullptr;
    TDatabaseDisplayTextOptions Options;
    // Receives the statements of mode 2; not owned.
    TNvStringOutput* Output = nullptr;
    std::string FormName;
    int LovColumn = 0;
    std::string FileName;
    // Whether every text found is also logged (the progress log shows them); the command
    // line, which writes the texts as data, turns this off.
    bool LogTexts = true;

  private:
    std::string ObjectLabel(const TObj& rec) const;
    void ExtractQuoted(TContextBase& ctx, const TObj& rec, int32_t propNo,
                       const std::string& value);
    void ExtractDisplay(TContextBase& ctx, const TObj& rec, int32_t propNo,
                        const std::string& value);
    void WriteInsert(TContextBase& ctx, const TObj& rec, int32_t propNo, const std::string& value);
    void WriteDelete();

    // Indexed by property number: whether it holds code, or a display text.
    std::vector<bool> codeProps_;
    std::vector<bool> displayProps_;
};
