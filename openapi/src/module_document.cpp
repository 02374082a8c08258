/*
 * Holds a module file as one text buffer plus tables of element nodes and attributes that point
 * into it by offset, and writes it back changing only what was edited. Load and ParseFragment run
 * Parse, which reads start tags with TParser and links elements into a tree. Edits append new
 * bytes to the buffer, mark attributes as changed, and mark the node and its ancestors dirty.
 * Serialize copies clean subtrees byte for byte and rebuilds only dirty tags, keeping the original
 * white space where it can. namesRevision_ is bumped by loading, fragment parsing, retyping,
 * unlinking and edits to Name or DSCName attributes.
 */
#include "module_document.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "xml_text.h"

namespace {

// Only the four XML white-space characters count.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Name characters are decided per byte: ASCII letters, digits, _ : - . and every byte from 0x80
// up, so multibyte UTF-8 names pass without decoding. The first character of a name gets no
// separate rule.
const auto kNameChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                        (c >= '0' && c <= '9') || c == '_' || c == ':' ||
                                        c == '-' || c == '.' || c >= 0x80;
    return table;
}();

bool IsNameChar(char c) {
    return kNameChars[static_cast<unsigned char>(c)];
}

// A cheap hash of an attribute name for the duplicate check; equal names are compared anyway.
size_t NameHash(std::string_view key) {
    if (key.empty())
        return 0;
    auto at = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(key[i])); };
    // Mixes the length with only the first, middle and last bytes. Names of equal length that
    // share those three bytes collide, and Insert tells them apart by comparing the full text.
    const size_t h = key.size() * 0x9E3779B1u ^ at(0) * 0x85EBCA6Bu ^
                     at(key.size() / 2) * 0xC2B2AE35u ^ at(key.size() - 1) * 0x27D4EB2Fu;
    return h ^ (h >> 15);
}

// The attributes that name objects (see NameAttrOf).
bool IsNameAttr(std::string_view local) {
    return local == "Name" || local == "DSCName";
}

// The 1-based line of pos, counting line feeds before it; a pos past the end counts up to the end
// of the text.
uint32_t LineOf(std::string_view text, size_t pos) {
    uint32_t line = 1;
    for (size_t i = 0; i < pos && i < text.size(); ++i)
        if (text[i] == '\n')
            ++line;
    return line;
}

}  // namespace

// The scanner. It keeps a reusable table of attribute-name hashes so that duplicate names are
// found without allocating per element.
struct TModuleDocument::TParser {
    TModuleDocument& doc;
    // This is the buffer cut off at the end of the range being parsed, so searches for quotes or
    // markup ends cannot run past it.
    std::string_view text;
    // May be null, as ParseFragment passes it; failures then give only a status.
    std::string* error;
    // seenStamp and seenAttr form an open-addressing table whose size is a power of two. A slot is
    // in use only while its stamp equals the current stamp, so starting a new element needs only
    // ++stamp, not a clear.
    std::vector<uint32_t> seenStamp;
    std::vector<uint32_t> seenAttr;
    uint32_t stamp = 0;

    TStatus Fail(TStatus status, size_t pos, std::string_view what) {
        if (error)
            *error = "line " + std::to_string(LineOf(text, pos)) + ": " + std::string(what);
        return status;
    }

    // Skips "<?...?>", "<!--...-->", "<![CDATA[...]]>" or "<!DOCTYPE ...>" at pos; returns the
    // position after it, 0 when unterminated, or pos itself when the markup is none of these.
    size_t SkipMarkup(size_t pos) {
        // Returns 0 when the end mark is missing; 0 is never a real result, since any end lies
        // past pos.
        auto until = [&](std::string_view endMark, size_t from) -> size_t {
            size_t e = text.find(endMark, from);
            return e == std::string_view::npos ? 0 : e + endMark.size();
        };
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<?"))
            return until("?>", pos + 2);
        if (rest.starts_with("<!--"))
            return until("-->", pos + 4);
        if (rest.starts_with("<![CDATA["))
            return until("]]>", pos + 9);
        // Other declarations, such as DOCTYPE, end at the first '>' outside square brackets, so an
        // internal subset with '>' inside its brackets is skipped as a whole.
        if (rest.starts_with("<!")) {
            int brackets = 0;
            for (size_t i = pos + 2; i < text.size(); ++i) {
                if (text[i] == '[')
                    ++brackets;
                else if (text[i] == ']')
                    --brackets;
                else if (text[i] == '>' && brackets <= 0)
                    return i + 1;
            }
            return 0;
        }
        return pos;
    }

    // The key for the duplicate check is the local name, so a:Name and b:Name clash. Names
    // starting with xmlns keep their whole text, so xmlns:a and an attribute named a do not clash.
    static std::string_view KeyOf(const TModuleDocument& d, const TXmlAttr& a) {
        std::string_view full = d.Text(a.name);
        return full.starts_with("xmlns") ? full : full.substr(a.local);
    }

    // Records attribute `index` of the element whose first attribute is `first`; true when an
    // earlier attribute of that element has the same (local) name.
    bool IsDuplicate(uint32_t index, uint32_t first) {
        // An element's first attribute starts a new stamp, which empties the table. If the table
        // is smaller than twice the count, it is rebuilt at the next power of two from 64, keeping
        // it at most half full: the 33rd attribute needs 66 slots, so the table grows to 128. The
        // rebuild zeroes every stamp, sets the current stamp to 1 and re-inserts the element's
        // earlier attributes.
        uint32_t count = index - first + 1;
        if (index == first)
            ++stamp;
        if (seenStamp.size() < count * 2) {
            size_t size = 64;
            while (size < count * 2)
                size *= 2;
            seenStamp.assign(size, 0);
            seenAttr.assign(size, 0);
            stamp = 1;
            for (uint32_t i = first; i < index; ++i)
                Insert(i);
        }
        return !Insert(index);
    }

    // Adds an attribute to the table; false when its name is there already.
    bool Insert(uint32_t index) {
        // Uses linear probing from the hash, and a half-full table always leaves a free slot.
        // Equal keys are found by comparing text, not hashes.
        std::string_view key = KeyOf(doc, doc.attrs_[index]);
        size_t mask = seenStamp.size() - 1;
        size_t h = NameHash(key) & mask;
        while (seenStamp[h] == stamp) {
            if (KeyOf(doc, doc.attrs_[seenAttr[h]]) == key)
                return false;
            h = (h + 1) & mask;
        }
        seenStamp[h] = stamp;
        seenAttr[h] = index;
        return true;
    }

    // Parses a start tag at pos ('<'); fills the node's name, attributes and tag ends.
    TStatus StartTag(size_t pos, TXmlNode& node, size_t* after) {
        // The element name runs to the first byte that is not a name character; an empty name
        // fails.
        size_t i = pos + 1;
        size_t nameStart = i;
        while (i < text.size() && IsNameChar(text[i]))
            ++i;
        if (i == nameStart)
            return Fail(TStatus::NotWellFormed, pos, "expected an element name after '<'");
        node.name = {static_cast<uint32_t>(nameStart), static_cast<uint32_t>(i - nameStart)};
        // Attributes are appended to the shared table, so an element's attributes are the
        // contiguous run that starts at attrFirst.
        node.attrFirst = static_cast<uint32_t>(doc.attrs_.size());
        for (;;) {
            // wsStart marks the white space before the next attribute or the end of the tag. It
            // becomes the attribute's lead or the tag's tail, both of which Serialize copies back.
            size_t wsStart = i;
            while (i < text.size() && IsSpace(text[i]))
                ++i;
            if (i >= text.size())
                return Fail(TStatus::Truncated, pos, "the file ends inside a start tag");
            if (text[i] == '>' || text[i] == '/') {
                // tail is where the trailing white space begins, such as the space in <A x='1' />,
                // so a rewritten tag can keep it.
                node.tail = static_cast<uint32_t>(wsStart);
                node.selfClosed = text[i] == '/';
                if (node.selfClosed) {
                    if (i + 1 >= text.size())
                        return Fail(TStatus::Truncated, pos, "the file ends inside a start tag");
                    if (text[i + 1] != '>')
                        return Fail(TStatus::NotWellFormed, i, "expected '>' after '/'");
                    ++i;
                }
                *after = i + 1;
                node.openEnd = static_cast<uint32_t>(i + 1);
                node.attrCount = static_cast<uint32_t>(doc.attrs_.size()) - node.attrFirst;
                return TStatus::Success;
            }
            // Attributes must be separated by white space, so <A x='1'y='2'> fails here.
            if (i == wsStart)
                return Fail(TStatus::NotWellFormed, i, "expected white space before an attribute");
            TXmlAttr a;
            a.raw = static_cast<uint32_t>(wsStart);
            // The lead length is capped at 0xFFFF so it fits its 16-bit field.
            a.leadLen = static_cast<uint16_t>(std::min<size_t>(i - wsStart, 0xFFFF));
            size_t an = i;
            size_t colon = 0;  // after the first ':' of the name, 0 for none
            for (; i < text.size() && IsNameChar(text[i]); ++i)
                if (text[i] == ':' && colon == 0)
                    colon = i + 1 - an;
            if (i == an)
                return Fail(TStatus::NotWellFormed, i, "expected an attribute name");
            a.name = {static_cast<uint32_t>(an), static_cast<uint32_t>(i - an)};
            std::string_view qn = text.substr(an, i - an);
            // local is the offset of the local name within the qualified name: 2 for x:Name, 0
            // when there is no prefix.
            a.local = static_cast<uint16_t>(colon);
            while (i < text.size() && IsSpace(text[i]))
                ++i;
            // At the end of the text, i steps past it, and the check below reports truncation
            // instead.
            if (i < text.size() && text[i] != '=')
                return Fail(TStatus::NotWellFormed, i,
                            "expected '=' after attribute " + std::string(qn));
            ++i;
            while (i < text.size() && IsSpace(text[i]))
                ++i;
            if (i >= text.size())
                return Fail(TStatus::Truncated, pos, "the file ends inside a start tag");
            if (text[i] != '"' && text[i] != '\'')
                return Fail(TStatus::NotWellFormed, i,
                            "expected a quoted value for " + std::string(qn));
            a.quote = text[i];
            // The value ends at the next byte equal to its opening quote; XML has no escaped
            // quotes inside a value, so that byte is the closing quote.
            const void* q = std::memchr(text.data() + i + 1, a.quote, text.size() - i - 1);
            if (!q)
                return Fail(TStatus::Truncated, pos, "the file ends inside an attribute value");
            size_t qpos = static_cast<size_t>(static_cast<const char*>(q) - text.data());
            a.value = {static_cast<uint32_t>(i + 1), static_cast<uint32_t>(qpos - i - 1)};
            // The raw value is checked, not decoded, and stays in the buffer as written.
            if (!IsValidRawValue(text.substr(i + 1, qpos - i - 1)))
                return Fail(TStatus::NotWellFormed, i,
                            "malformed value of attribute " + std::string(qn));
            i = qpos + 1;
            a.end = static_cast<uint32_t>(i);
            doc.attrs_.push_back(a);
            // The attribute is pushed before the duplicate check because the table refers to
            // attributes by their index.
            if (IsDuplicate(static_cast<uint32_t>(doc.attrs_.size() - 1), node.attrFirst))
                return Fail(TStatus::DuplicateAttribute, an,
                            "duplicate attribute " + std::string(qn));
        }
    }
};

// Replaces the whole document. crlf_ records whether the first line break is CR LF. originalSize_
// marks where the file ends, since later edits append bytes past it and Serialize must not treat
// those as part of the file.
TStatus TModuleDocument::Load(std::string bytes, std::string* error) {
    buf_ = std::move(bytes);
    nodes_.clear();
    attrs_.clear();
    size_t nl = buf_.find('\n');
    crlf_ = nl != std::string::npos && nl > 0 && buf_[nl - 1] == '\r';
    originalSize_ = static_cast<uint32_t>(buf_.size());
    ++namesRevision_;
    return Parse(0, static_cast<uint32_t>(buf_.size()), kNone, kNone, error);
}

// Appends text to the buffer and parses it as one element under parent, placed before `before`, or
// last when before is kNone. Returns the new element, or kNone if the text does not parse; no
// error text is produced on failure.
int32_t TModuleDocument::ParseFragment(std::string_view text, int32_t parent, int32_t before) {
    uint32_t begin = Append(text);
    size_t count = nodes_.size();
    ++namesRevision_;
    if (Parse(begin, begin + static_cast<uint32_t>(text.size()), parent, before, nullptr) !=
            TStatus::Success ||
        nodes_.size() == count)
        return kNone;
    int32_t n = static_cast<int32_t>(count);
    // Only the fragment's top element is marked generated, so WriteNode gives it a fresh line and
    // indentation while its children keep the fragment's own spacing. MarkDirty makes its
    // ancestors rewrite their child lists.
    nodes_[count].generated = true;
    MarkDirty(n);
    return n;
}

TStatus TModuleDocument::Parse(uint32_t begin, uint32_t end, int32_t parent, int32_t before,
                               std::string* error) {
    // The parser's text starts at offset 0 and ends at end, so offsets stay buffer offsets and
    // error lines count from the start of the file.
    TParser p{*this, std::string_view(buf_).substr(0, end), error, {}, {}, 0};
    std::vector<int32_t> stack;
    size_t pos = begin;
    // gap is the offset just after the last tag seen. It becomes the next element's lead or the
    // closing element's closeGap, so white space and text between tags stay with the element that
    // follows.
    size_t gap = begin;
    bool sawRoot = false;
    // top is the node that new elements are linked under: the caller's parent at first, then the
    // innermost open element.
    int32_t top = parent;
    uint16_t baseDepth = parent == kNone ? 0 : static_cast<uint16_t>(Node(parent).depth + 1);
    while (pos < end) {
        const void* lt = std::memchr(buf_.data() + pos, '<', end - pos);
        size_t next = lt ? static_cast<size_t>(static_cast<const char*>(lt) - buf_.data()) : end;
        if (stack.empty()) {
            // Between top-level tags, only white space is allowed, plus bytes of 0x80 or above
            // within the buffer's first three bytes, which lets a UTF-8 byte order mark through.
            for (size_t i = pos; i < next; ++i)
                if (!IsSpace(buf_[i]) && !(i < 3 && static_cast<unsigned char>(buf_[i]) >= 0x80))
                    return p.Fail(TStatus::NotWellFormed, i, "text outside the root element");
        }
        if (!lt)
            break;
        pos = next;
        if (pos + 1 >= end)
            return p.Fail(TStatus::Truncated, pos, "the file ends after '<'");
        // Comments, processing instructions, CDATA sections and declarations are skipped and
        // create no nodes.
        size_t skipped = p.SkipMarkup(pos);
        if (skipped == 0)
            return p.Fail(TStatus::Truncated, pos, "the file ends inside a comment or declaration");
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        if (buf_[pos + 1] == '/') {
            if (stack.empty())
                return p.Fail(TStatus::NotWellFormed, pos, "end tag without start tag");
            size_t i = pos + 2;
            size_t ns = i;
            while (i < end && IsNameChar(buf_[i]))
                ++i;
            std::string_view name = std::string_view(buf_).substr(ns, i - ns);
            while (i < end && IsSpace(buf_[i]))
                ++i;
            if (i >= end)
                return p.Fail(TStatus::Truncated, pos, "the file ends inside an end tag");
            // The end tag must repeat the start tag's qualified name exactly; white space before
            // '>' is allowed.
            TXmlNode& node = Node(stack.back());
            if (buf_[i] != '>' || name != Text(node.name))
                return p.Fail(TStatus::NotWellFormed, pos,
                              "end tag </" + std::string(name) + "> does not close <" +
                                  std::string(Text(node.name)) + ">");
            // closeGap..end now spans everything after the last child, or after the start tag, up
            // to the end of the end tag, including any text content.
            node.closeGap = static_cast<uint32_t>(gap);
            node.end = static_cast<uint32_t>(i + 1);
            stack.pop_back();
            top = stack.empty() ? parent : stack.back();
            pos = gap = i + 1;
            continue;
        }
        if (stack.empty() && sawRoot)
            return p.Fail(TStatus::NotWellFormed, pos, "a second root element");
        TXmlNode node;
        node.lead = static_cast<uint32_t>(gap);
        node.open = static_cast<uint32_t>(pos);
        size_t after = 0;
        TStatus st = p.StartTag(pos, node, &after);
        if (st != TStatus::Success)
            return st;
        // Depth counts from the fragment's parent, so a fragment cannot exceed kMaxDepth either.
        size_t depth = baseDepth + stack.size();
        if (depth >= kMaxDepth)
            return p.Fail(TStatus::NestingTooDeep, pos,
                          "elements nest deeper than " + std::to_string(kMaxDepth) + " levels");
        node.depth = static_cast<uint16_t>(depth);
        node.end = static_cast<uint32_t>(after);
        // Until an end tag is seen, end and closeGap stay at the end of the start tag; for a
        // self-closed element these values are final.
        node.closeGap = static_cast<uint32_t>(after);
        auto type = TypeFromElementName(
            LocalNameOf(std::string_view(buf_).substr(node.name.pos, node.name.len)));
        // -1 marks an element name that maps to no object type.
        node.type = type ? static_cast<int16_t>(*type) : -1;
        int32_t index = static_cast<int32_t>(nodes_.size());
        nodes_.push_back(node);
        // The root of a loaded file has no parent and stays unlinked. A fragment's top element
        // goes before `before`, and nested elements are appended in order. hadChildren is set only
        // on elements parsed in this call, so it records whether the source text had child
        // elements.
        if (top != kNone) {
            LinkBefore(index, top, stack.empty() ? before : kNone);
            if (!stack.empty())
                Node(top).hadChildren = true;
        }
        if (stack.empty())
            sawRoot = true;
        if (!nodes_.back().selfClosed) {
            stack.push_back(index);
            top = index;
        }
        pos = gap = after;
    }
    if (!stack.empty())
        return p.Fail(
            TStatus::Truncated, end,
            "the file ends before <" + std::string(Text(Node(stack.back()).name)) + "> is closed");
    if (!sawRoot)
        return p.Fail(TStatus::NotWellFormed, begin, "no root element");
    return TStatus::Success;
}

// Returns the part after the first colon, or the whole name if there is none.
std::string_view TModuleDocument::LocalNameOf(std::string_view qname) {
    size_t colon = qname.find(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// Bumps namesRevision_ because the attribute chosen as an object's name depends on its type.
void TModuleDocument::SetType(int32_t n, TObjectType type) {
    Node(n).type = static_cast<int16_t>(type);
    ++namesRevision_;
}

std::string_view TModuleDocument::LocalName(int32_t n) const {
    return LocalNameOf(Text(Node(n).name));
}

// Counts only the spaces directly before the start tag; a tab or other byte stops the count, so a
// tab-indented tag gives 0.
size_t TModuleDocument::Indentation(int32_t n) const {
    const TXmlNode& node = Node(n);
    size_t i = node.open;
    while (i > 0 && buf_[i - 1] == ' ')
        --i;
    return node.open - i;
}

// Inserts n among parent's children, last when before is kNone; before must already be a child of
// parent. It does not unlink n first and marks nothing dirty.
void TModuleDocument::LinkBefore(int32_t n, int32_t parent, int32_t before) {
    TXmlNode& node = Node(n);
    node.parent = parent;
    TXmlNode& p = Node(parent);
    if (before == kNone) {
        node.prev = p.lastChild;
        node.next = kNone;
        if (p.lastChild != kNone)
            Node(p.lastChild).next = n;
        else
            p.firstChild = n;
        p.lastChild = n;
    } else {
        TXmlNode& b = Node(before);
        node.next = before;
        node.prev = b.prev;
        if (b.prev != kNone)
            Node(b.prev).next = n;
        else
            p.firstChild = n;
        b.prev = n;
    }
}

// A root has no parent and is left as it is. The node stays in the table, so other nodes' indexes
// do not change. Only the parent is marked dirty, so it rewrites its children without this one.
void TModuleDocument::Unlink(int32_t n) {
    TXmlNode& node = Node(n);
    if (node.parent == kNone)
        return;
    ++namesRevision_;
    TXmlNode& p = Node(node.parent);
    if (node.prev != kNone)
        Node(node.prev).next = node.next;
    else
        p.firstChild = node.next;
    if (node.next != kNone)
        Node(node.next).prev = node.prev;
    else
        p.lastChild = node.prev;
    MarkDirty(node.parent);
    node.parent = node.next = node.prev = kNone;
}

void TModuleDocument::MarkDirty(int32_t n) {
    // Stops at the first node that is already dirty, because every dirty node's ancestors were
    // marked along with it.
    while (n != kNone && !Node(n).dirty) {
        Node(n).dirty = true;
        n = Node(n).parent;
    }
}

// Returns the offset of the appended text. Growing the buffer can move it, so earlier views into
// the buffer become invalid.
uint32_t TModuleDocument::Append(std::string_view text) {
    uint32_t pos = static_cast<uint32_t>(buf_.size());
    buf_.append(text);
    return pos;
}

const TXmlAttr* TModuleDocument::FindAttr(int32_t n, std::string_view local) const {
    // Every property read comes here: lengths first, the bytes only when they agree.
    const TXmlNode& node = Node(n);
    const char* base = buf_.data();
    // Matches on the local name only, so a prefixed x:Name matches Name; the first match wins.
    for (uint32_t i = node.attrFirst; i < node.attrFirst + node.attrCount; ++i) {
        const TXmlAttr& a = attrs_[i];
        if (a.name.len - a.local == local.size() &&
            std::memcmp(base + a.name.pos + a.local, local.data(), local.size()) == 0)
            return &a;
    }
    return nullptr;
}

std::string_view TModuleDocument::AttrLocal(const TXmlAttr& a) const {
    return std::string_view(buf_.data() + a.name.pos + a.local, a.name.len - a.local);
}

std::string_view TModuleDocument::AttrPrefix(const TXmlAttr& a) const {
    // The prefix without its colon, or empty for an unprefixed name.
    return a.local == 0 ? std::string_view() : Text(a.name).substr(0, a.local - 1u);
}

// Moves an element's attributes to the end of the table, so that it can grow in place.
void TModuleDocument::OwnAttrs(int32_t n) {
    // An element whose attributes already end the table can grow in place. Otherwise they are
    // copied to the end and the old run is left unused, so no other element's attrFirst changes.
    TXmlNode& node = Node(n);
    if (node.attrFirst + node.attrCount == attrs_.size())
        return;
    uint32_t first = static_cast<uint32_t>(attrs_.size());
    for (uint32_t i = 0; i < node.attrCount; ++i)
        attrs_.push_back(attrs_[node.attrFirst + i]);
    node.attrFirst = first;
}

void TModuleDocument::SetAttr(int32_t n, std::string_view local, std::string_view qname,
                              std::string_view raw) {
    // The arguments may be views into the buffer, which appending can move.
    auto inBuffer = [&](std::string_view s) {
        return !s.empty() && s.data() >= buf_.data() && s.data() < buf_.data() + buf_.size();
    };
    // When any argument points into the buffer, the arguments are copied and the call repeats with
    // the copies.
    if (inBuffer(local) || inBuffer(qname) || inBuffer(raw)) {
        std::string l(local), q(qname), r(raw);
        SetAttr(n, l, q, r);
        return;
    }
    if (IsNameAttr(local))
        ++namesRevision_;
    TXmlNode& node = Node(n);
    TXmlAttr* found = nullptr;
    // The last attribute with this local name is the one that gets changed.
    for (uint32_t i = node.attrFirst; i < node.attrFirst + node.attrCount; ++i)
        if (AttrLocal(attrs_[i]) == local)
            found = &attrs_[i];
    // Setting the same value, and the same name when one is given, changes nothing and leaves the
    // node clean.
    if (found && Text(found->value) == raw && (qname.empty() || Text(found->name) == qname))
        return;
    if (!found) {
        OwnAttrs(n);
        TXmlAttr a;
        std::string_view name = qname.empty() ? local : qname;
        a.name = {Append(name), static_cast<uint32_t>(name.size())};
        // qname must end with local. For x:Name and Name, local is 6 - 4 = 2, the offset just
        // after the colon.
        a.local = static_cast<uint16_t>(name.size() - local.size());
        attrs_.push_back(a);
        ++Node(n).attrCount;
        found = &attrs_.back();
    } else if (!qname.empty() && Text(found->name) != qname) {
        found->name = {Append(qname), static_cast<uint32_t>(qname.size())};
        found->local = static_cast<uint16_t>(qname.size() - local.size());
    }
    // The value is stored as given, without escaping, in fresh buffer bytes. changed makes
    // WriteStartTag rewrite this attribute, and tagDirty makes WriteNode rebuild the start tag.
    found->value = {Append(raw), static_cast<uint32_t>(raw.size())};
    found->changed = true;
    Node(n).tagDirty = true;
    MarkDirty(n);
}

void TModuleDocument::RemoveAttr(int32_t n, std::string_view local) {
    // Removing an attribute that is not there does nothing and leaves the node clean.
    if (!FindAttr(n, local))
        return;
    if (IsNameAttr(local))
        ++namesRevision_;
    OwnAttrs(n);
    TXmlNode& node = Node(n);
    for (uint32_t i = node.attrFirst; i < node.attrFirst + node.attrCount; ++i)
        if (AttrLocal(attrs_[i]) == local) {
            // The element's attributes are last in the table, so no other element moves.
            attrs_.erase(attrs_.begin() + i);
            --node.attrCount;
            break;
        }
    node.tagDirty = true;
    MarkDirty(n);
}

void TModuleDocument::InsertAttrBefore(int32_t n, std::string_view before, std::string_view qname,
                                       std::string_view raw) {
    if (IsNameAttr(LocalNameOf(qname)))
        ++namesRevision_;
    OwnAttrs(n);
    TXmlNode& node = Node(n);
    // Matches against the full qualified name; if no attribute has that name, the new one goes
    // last.
    uint32_t at = node.attrFirst + node.attrCount;
    for (uint32_t i = node.attrFirst; i < node.attrFirst + node.attrCount; ++i)
        if (Text(attrs_[i].name) == before) {
            at = i;
            break;
        }
    TXmlAttr a;
    a.name = {Append(qname), static_cast<uint32_t>(qname.size())};
    // With no colon, find returns npos, and npos + 1 wraps to 0, so local is 0; for x:Name it is
    // 2.
    a.local = static_cast<uint16_t>(qname.find(':') + 1);
    a.value = {Append(raw), static_cast<uint32_t>(raw.size())};
    a.changed = true;
    // After OwnAttrs the element's attributes end the table, so the insert shifts only them. There
    // is no check for an existing attribute with the same name.
    attrs_.insert(attrs_.begin() + at, a);
    ++node.attrCount;
    node.tagDirty = true;
    MarkDirty(n);
}

std::string TModuleDocument::Serialize() const {
    // An unmodified document is returned as the original file byte for byte, without any bytes
    // appended by edits.
    if (!IsModified())
        return buf_.substr(0, originalSize_);
    std::string out;
    out.reserve(buf_.size());
    // Node 0 is the root because Load pushes nodes in document order. The text before and after
    // the root is copied from the original file.
    const TXmlNode& root = nodes_[0];
    out.append(buf_, 0, root.open);
    WriteNode(0, out);
    out.append(buf_, root.end, originalSize_ - root.end);
    return out;
}

void TModuleDocument::WriteStartTag(const TXmlNode& node, bool selfClose, std::string& out) const {
    out += '<';
    out.append(Text(node.name));
    for (uint32_t i = node.attrFirst; i < node.attrFirst + node.attrCount; ++i) {
        const TXmlAttr& a = attrs_[i];
        // An unchanged attribute is copied with its leading white space, quotes and value exactly
        // as written.
        if (!a.changed) {
            out.append(buf_, a.raw, a.end - a.raw);
            continue;
        }
        // A changed attribute keeps its original leading white space, and a new one gets a single
        // space. Every changed value is written in double quotes.
        if (a.leadLen > 0)
            out.append(buf_, a.raw, a.leadLen);
        else
            out += ' ';
        out.append(Text(a.name));
        out += "=\"";
        out.append(Text(a.value));
        out += '"';
    }
    // The white space between the last attribute and > or /> is kept. In <A x="1" /> it is the
    // space, running from tail up to openEnd - 2.
    if (node.tail < node.openEnd) {
        size_t tailEnd = node.openEnd - (node.selfClosed ? 2 : 1);
        if (tailEnd > node.tail)
            out.append(buf_, node.tail, tailEnd - node.tail);
    }
    out += selfClose ? "/>" : ">";
}

void TModuleDocument::WriteNode(int32_t n, std::string& out) const {
    const TXmlNode& node = Node(n);
    // A clean node is copied whole from the source, children included.
    if (!node.dirty) {
        out.append(buf_, node.open, node.end - node.open);
        return;
    }
    bool hasChildren = node.firstChild != kNone;
    // With no children left, a node that was self-closed, or whose source children were all
    // removed, is written self-closed. The start tag is copied as is only when neither its
    // attributes nor its closing form changed.
    bool selfClose = !hasChildren && (node.selfClosed || node.hadChildren);
    if (!node.tagDirty && selfClose == node.selfClosed)
        out.append(buf_, node.open, node.openEnd - node.open);
    else
        WriteStartTag(node, selfClose, out);
    if (selfClose)
        return;
    size_t indent = Indentation(n);
    for (int32_t c = node.firstChild; c != kNone; c = Node(c).next) {
        const TXmlNode& child = Node(c);
        // A generated child starts on a new line, indented three spaces deeper than its parent;
        // any other child is preceded by the text that came before it in the source.
        if (child.generated) {
            out.append(LineEnd());
            out.append(indent + 3, ' ');
        } else {
            out.append(buf_, child.lead, child.open - child.lead);
        }
        WriteNode(c, out);
    }
    // An element that had children in the source ends with its original trailing white space and
    // end tag. One that had no children in the source but has gained some gets a new line at its
    // own indentation and a built end tag. One that had none and still has none keeps its original
    // content and end tag.
    if (node.hadChildren) {
        out.append(buf_, node.closeGap, node.end - node.closeGap);
    } else {
        if (hasChildren) {
            out.append(LineEnd());
            out.append(indent, ' ');
        } else if (!node.selfClosed) {
            out.append(buf_, node.closeGap, node.end - node.closeGap);
            return;
        }
        out += "</";
        out.append(Text(node.name));
        out += '>';
    }
}

// Writes a subtree and shifts it so that its start tag's indentation becomes indent + 3. The first
// line is not indented; the caller places it.
std::string TModuleDocument::SerializeSubtree(int32_t n, size_t indent) const {
    std::string text;
    WriteNode(n, text);
    size_t from = Indentation(n);
    if (from == indent + 3)
        return text;
    // Shift every following line by the difference of the indentations.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '\n')
            continue;
        size_t spaces = 0;
        while (i + 1 + spaces < text.size() && text[i + 1 + spaces] == ' ')
            ++spaces;
        // Each line's leading spaces shift by indent + 3 - from, never going below zero: with from
        // 6 and indent 0, a line of 9 spaces keeps 6.
        size_t keep = spaces + indent + 3 >= from ? spaces + indent + 3 - from : 0;
        out.append(keep, ' ');
        i += spaces;
    }
    return out;
}
