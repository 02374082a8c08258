// The operation document (.qlo) of find and replace.

#include <string>

#include "client/qlt_open_api.h"
#include "core/document_header.h"
#include "core/text_utils.h"
#include "operations/operation_find_replace.h"
#include "operations/text_functions.h"

namespace {

constexpr const char* kParameters = "Parameters";
// A line break of a multi-line replacement text as the document stores it.
constexpr const char* kStoredLineBreak = "\\\\\\\\";

std::string Trimmed(const std::string& text) {
    return ApplyTextFunction(text, rfTrim);
}

// The first line of a text written without quotes, trimmed; one that begins and ends with the
// same quote is quoted once more, since reading removes such a pair.
std::string PlainText(const std::string& text) {
    const std::string t = Trimmed(FirstLine(text));
    const bool enclosed =
        t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front();
    return enclosed ? QuotedLine(t) : t;
}

// Every line break (CR LF, LF or CR) as four backslashes.
std::string EncodeLineBreaks(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += kStoredLineBreak;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Every run of four backslashes as CR LF.
std::string DecodeLineBreaks(const std::string& text) {
    std::string out;
    const std::string stored = kStoredLineBreak;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, stored.size(), stored) == 0) {
            out += "\r\n";
            i += stored.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

uint8_t ReadByte(TNvStorageSection& section, const char* key, int def) {
    return static_cast<uint8_t>(section.ReadInteger(key, def) & 0xFF);
}

}  // namespace

void TFindReplaceSettings::SaveParameters(TNvStorage& storage) const {
    auto p = storage.Section(kParameters);
    p->WriteInteger("Operation", Operation);
    p->WriteBool("ListOnly", ListOnly);
    p->WriteInteger("DataType", DataType);
    p->WriteBool("Compile", Compile);
    p->WriteString("Connect", PlainText(Connect));
    p->WriteString("Description", PlainText(Description));
    if (DataType == qptBoolean) {
        p->WriteBool("FindB", FindB);
        p->WriteBool("ReplaceB", ReplaceB);
    } else if (DataType == qptNumeric) {
        p->WriteInteger("ONC1", ONC1);
        p->WriteInteger("FindN", FindN);
        p->WriteInteger("ONC2", ONC2);
        p->WriteInteger("FindN2", FindN2);
        p->WriteInteger("ONR", ONR);
        p->WriteInteger("ReplaceN", ReplaceN);
    } else if (DataType == qptText) {
        p->WriteString("Find", QuotedLine(Find));
        p->WriteInteger("FindTCmp", FindTCmp);
        p->WriteInteger("ReplTMode", ReplTMode);
        p->WriteInteger("ReplFunc", ReplFunc);
        p->WriteInteger("ReplMode", ReplMode);
        // A value cannot span lines: a replacement with a line break is always stored in the
        // multi-line form, or everything after the break would be lost.
        const bool multiline =
            TextReplMultiline || Replace.find_first_of("\r\n") != std::string::npos;
        p->WriteBool("TextReplMultiline", multiline);
        p->WriteString("Replace", QuotedLine(multiline ? EncodeLineBreaks(Replace) : Replace));
        p->WriteBool("IgnoreCase", IgnoreCase);
        p->WriteBool("WholeWord", WholeWord);
        p->WriteBool("BeginOfWord", BeginOfWord);
    }
    if (Operation == opAddObject) {
        p->WriteInteger("AddObjCmd", AddObjCmd);
        p->WriteInteger("AddObjMode", AddObjMode);
        p->WriteInteger("AddObjType", AddObjType);
        p->WriteString("AddObjName", QuotedLine(AddObjName));
        p->WriteString("AddObjFilename", QuotedLine(AddObjFilename));
        p->WriteBool("AddObjFullPath", AddObjFullPath);
        p->WriteBool("AddObjReplicate", AddObjReplicate);
    }
    // Written too, so that a document saved from the command line runs as it was built.
    if (Operation == opSetCoordSys) {
        p->WriteInteger("CoordSys", CoordSys);
        p->WriteInteger("RealUnit", RealUnit);
        p->WriteBool("DefaultFontScaling", DefaultFontScaling);
        p->WriteInteger("CellWidth", CellWidth);
        p->WriteInteger("CellHeight", CellHeight);
    }
}

void TOperationFindReplace::SaveTo(TNvStorage& storage) {
    WriteDocumentHeader(storage, QltOpenApi().GetLibName());
    SaveParameters(storage);
    if (Selection) {
        Selection->SaveTo(storage);
    } else {
        TElementSelection empty;
        empty.SaveTo(storage);
    }
    if (Source)
        Source->SaveTo(storage);
    Filter.SaveTo(storage);
    storage.Flush();
}

void TFindReplaceSettings::LoadParameters(TNvStorage& storage) {
    // Quoted texts lose only the one pair of quotes that SaveTo added (the storage removes
    // it), so a text that is itself quoted, such as the PL/SQL literal 'Y', keeps its quotes.
    auto p = storage.Section(kParameters);
    Operation = ReadByte(*p, "Operation", opNone);
    ListOnly = p->ReadBool("ListOnly", false);
    DataType = p->ReadInteger("DataType", qptText);
    Compile = p->ReadBool("Compile", false);
    Connect = p->ReadString("Connect", "");
    Description = p->ReadString("Description", "");
    FindB = p->ReadBool("FindB", false);
    ReplaceB = p->ReadBool("ReplaceB", false);
    ONC1 = ReadByte(*p, "ONC1", 0);
    FindN = p->ReadInteger("FindN", 0);
    ONC2 = ReadByte(*p, "ONC2", 0);
    FindN2 = p->ReadInteger("FindN2", 0);
    ONR = ReadByte(*p, "ONR", 0);
    ReplaceN = p->ReadInteger("ReplaceN", 0);
    Find = p->ReadString("Find", "");
    FindTCmp = ReadByte(*p, "FindTCmp", 0);
    ReplTMode = ReadByte(*p, "ReplTMode", 0);
    ReplFunc = ReadByte(*p, "ReplFunc", 0);
    ReplMode = ReadByte(*p, "ReplMode", 0);
    TextReplMultiline = p->ReadBool("TextReplMultiline", false);
    Replace = p->ReadString("Replace", "");
    if (TextReplMultiline)
        Replace = DecodeLineBreaks(Replace);
    IgnoreCase = p->ReadBool("IgnoreCase", false);
    WholeWord = p->ReadBool("WholeWord", false);
    BeginOfWord = p->ReadBool("BeginOfWord", false);
    if (Operation == opAddObject) {
        AddObjCmd = ReadByte(*p, "AddObjCmd", 0);
        AddObjMode = ReadByte(*p, "AddObjMode", 0);
        AddObjType = p->ReadInteger("AddObjType", 0);
        AddObjName = p->ReadString("AddObjName", "");
        AddObjFilename = p->ReadString("AddObjFilename", "");
        AddObjFullPath = p->ReadBool("AddObjFullPath", false);
        AddObjReplicate = p->ReadBool("AddObjReplicate", false);
    } else if (Operation == opSetCoordSys) {
        CoordSys = p->ReadInteger("CoordSys", 1);
        RealUnit = p->ReadInteger("RealUnit", 3);
        DefaultFontScaling = p->ReadBool("DefaultFontScaling", true);
        CellWidth = p->ReadInteger("CellWidth", 7);
        CellHeight = p->ReadInteger("CellHeight", 14);
    }
}

bool TOperationFindReplace::LoadFrom(TNvStorage& storage) {
    if (ReadDocumentHeader(storage).Library.value_or("") != QltOpenApi().GetLibName())
        return false;
    LoadParameters(storage);
    Source = CreateFileSource(storage);
    if (!Selection) {
        OwnedSelection = std::make_unique<TElementSelection>();
        Selection = OwnedSelection.get();
    }
    Selection->LoadFrom(storage);
    Filter.LoadFrom(storage);
    return true;
}
