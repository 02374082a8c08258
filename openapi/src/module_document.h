#pragma once

// One module file in memory: its bytes as read, and a flat tree of its elements whose tags
// and attributes are spans into those bytes. Nothing is copied on load; an edit appends the new
// bytes to the buffer and marks the element, so saving copies every untouched element byte for
// byte and rewrites only changed start tags and the lines of added or removed elements.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "openapi/object_type.h"
#include "openapi/status.h"

struct TSpan {
    uint32_t pos = 0;
    uint32_t len = 0;
    uint32_t End() const { return pos + len; }
};

struct TXmlAttr {
    uint32_t raw = 0;      // start of the whitespace before the name
    TSpan name;            // qualified name
    TSpan value;           // raw value between the quotes
    uint32_t end = 0;      // after the closing quote
    uint16_t local = 0;    // offset of the local name within the name
    uint16_t leadLen = 0;  // length of the original white space before the name; 0 when added
    char quote = '"';
    bool changed = false;
};

inline constexpr int32_t kNone = -1;

struct TXmlNode {
    TSpan name;             // qualified element name
    uint32_t lead = 0;      // start of the gap (line end, indentation) before '<'
    uint32_t open = 0;      // '<' of the start tag
    uint32_t tail = 0;      // end of the last attribute: the tag's tail runs to '/>' or '>'
    uint32_t openEnd = 0;   // after the start tag
    uint32_t closeGap = 0;  // start of the gap before the end tag (after the last child)
    uint32_t end = 0;       // after the end tag, or after "/>"
    uint32_t attrFirst = 0;
    uint32_t attrCount = 0;
    int32_t parent = kNone, firstChild = kNone, lastChild = kNone, next = kNone, prev = kNone;
    uint32_t handle = 0;  // 0 until the context hands the object out
    int16_t type = -1;    // TObjectType, or -1 for elements that are no object
    uint16_t depth = 0;
    bool selfClosed = false;
    bool hadChildren = false;  // children at load time (the end tag and its gap are original)
    bool generated = false;    // not in the file: gap before it is synthesized
    bool tagDirty = false;     // start tag must be rebuilt
    bool dirty = false;        // something in this subtree changed
};

class TModuleDocument {
  public:
    static constexpr int kMaxDepth = 256;

    // Parses the bytes; on failure returns the status and a message with the line number.
    TStatus Load(std::string bytes, std::string* error);
    // Parses one element (text appended to the buffer) as the child of `parent`, placed
    // before `before` (kNone: at the end). Returns the new node, or kNone if malformed.
    int32_t ParseFragment(std::string_view text, int32_t parent, int32_t before);

    // The file's bytes with all edits applied.
    std::string Serialize() const;
    // The XML text of one element, re-indented for a parent whose indentation is `indent`.
    std::string SerializeSubtree(int32_t node, size_t indent) const;
    bool IsModified() const { return !nodes_.empty() && nodes_[0].dirty; }
    // Changes whenever an element is added, unlinked or given a type, or an attribute that
    // names an object (Name, DSCName) is set or removed: indexes of objects by name compare it.
    uint64_t NamesRevision() const { return namesRevision_; }
    // Sets the object type of an element.
    void SetType(int32_t n, TObjectType type);

    int32_t Root() const { return nodes_.empty() ? kNone : 0; }
    size_t NodeCount() const { return nodes_.size(); }
    TXmlNode& Node(int32_t n) { return nodes_[static_cast<size_t>(n)]; }
    const TXmlNode& Node(int32_t n) const { return nodes_[static_cast<size_t>(n)]; }
    std::string_view Text(TSpan span) const {
        return std::string_view(buf_).substr(span.pos, span.len);
    }
    std::string_view LocalName(int32_t n) const;
    static std::string_view LocalNameOf(std::string_view qname);
    std::string_view LineEnd() const { return crlf_ ? "\r\n" : "\n"; }
    size_t Indentation(int32_t n) const;

    // Attributes of an element, in file order.
    std::span<const TXmlAttr> Attrs(int32_t n) const {
        return {attrs_.data() + Node(n).attrFirst, Node(n).attrCount};
    }
    // Attributes of an element, looked up by local name (any prefix).
    const TXmlAttr* FindAttr(int32_t n, std::string_view local) const;
    std::string_view AttrLocal(const TXmlAttr& a) const;
    std::string_view AttrPrefix(const TXmlAttr& a) const;
    std::string_view RawValue(const TXmlAttr& a) const { return Text(a.value); }
    // Sets the raw value of an attribute; renames it when `qname` is not empty; appends it when
    // the element has none of that local name (with `qname`, or the local name).
    void SetAttr(int32_t n, std::string_view local, std::string_view qname, std::string_view raw);
    // Removes the attribute of that local name, if the element has it.
    void RemoveAttr(int32_t n, std::string_view local);
    // Adds an attribute declaration (e.g. a namespace prefix) before the attribute `before`.
    void InsertAttrBefore(int32_t n, std::string_view before, std::string_view qname,
                          std::string_view raw);

    // Unlinks an element (and its subtree) from its parent.
    void Unlink(int32_t n);
    void MarkDirty(int32_t n);

  private:
    struct TParser;
    TStatus Parse(uint32_t begin, uint32_t end, int32_t parent, int32_t before, std::string* error);
    void WriteNode(int32_t n, std::string& out) const;
    void WriteStartTag(const TXmlNode& node, bool selfClose, std::string& out) const;
    void LinkBefore(int32_t n, int32_t parent, int32_t before);
    uint32_t Append(std::string_view text);
    void OwnAttrs(int32_t n);

    std::string buf_;
    std::vector<TXmlNode> nodes_;
    std::vector<TXmlAttr> attrs_;
    uint32_t originalSize_ = 0;
    bool crlf_ = false;
    uint64_t namesRevision_ = 0;
};
