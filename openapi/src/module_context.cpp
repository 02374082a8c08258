/*
 * Loads XML module files into parsed documents, saves and closes them, and hands out numeric
 * handles for the objects inside them. ReadModule reads a file through the file-system interface
 * and rejects it if it is empty, not XML, holds a NUL byte, is not UTF-8 or has the wrong root;
 * otherwise it returns a TModule. LoadModule keeps that module and returns the handle of its
 * module element. Handles are indexes into a table split into blocks of 2^kHandleBlockBits
 * entries. HandleOf assigns them lazily and Resolve maps them back to a module and node; closing a
 * module clears its entries and frees blocks whose live count falls to zero.
 */
#include "openapi/module_context.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "context_module.h"
#include "openapi/ascii_case.h"
#include "xml_text.h"

namespace {

// True when the first 4096 bytes hold a NUL, or when the text is empty or does not start with '<'
// once an optional UTF-8 byte order mark and white space are skipped. For "\xEF\xBB\xBF  <Module>"
// the scan stops at index 5, a '<', so the text counts as XML.
bool LooksBinary(std::string_view s) {
    if (s.substr(0, 4096).find('\0') != std::string_view::npos)
        return true;
    size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        ++i;
    return i == s.size() || s[i] != '<';
}

// The 1-based line of a byte offset, which is one more than the number of line feeds before it.
size_t LineOf(std::string_view s, size_t offset) {
    return 1 + static_cast<size_t>(std::count(s.begin(), s.begin() + static_cast<long>(offset), '\n'));
}

// "line L, column C" of a byte offset (columns count bytes from 1).
std::string Position(std::string_view s, size_t offset) {
    const size_t lineStart = offset == 0 ? 0 : s.rfind('\n', offset - 1);
    const size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(LineOf(s, offset)) + ", column " + std::to_string(column);
}

}  // namespace

// A null file system falls back to the real one. The empty first entry takes handle 0, so 0 can
// mean no object and the first real handle is 1.
TContext::TContext(IModuleFileSystem* fs) : fs_(fs ? fs : &RealModuleFileSystem()) {
    AddHandle(TRef{});
}

TContext::~TContext() = default;

// Keeps the message so the caller can read it after the status comes back; each failure overwrites
// the one before.
TStatus TContext::Fail(TStatus status, std::string message) {
    lastError_ = std::move(message);
    return status;
}

// Reads and checks one module file. On failure it returns null, sets *status and keeps the message
// through Fail. With lock, the file system's hold is stored in the module, and SaveModule passes
// it back when writing to the same path.
std::unique_ptr<TContext::TModule> TContext::ReadModule(const std::string& path, TStatus* status,
                                                        bool lock) {
    auto fail = [&](TStatus st, std::string message) {
        *status = Fail(st, std::move(message));
        return nullptr;
    };
    std::string bytes, error;
    std::unique_ptr<IModuleFileHold> hold;
    TStatus st = fs_->Read(path, maxFileSize_, &bytes, lock ? &hold : nullptr, &error);
    if (st != TStatus::Success)
        return fail(st, error);
    // The checks run in this order so each file gets the most specific message: empty, then not
    // XML at all, then a NUL past the first 4096 bytes, then bad UTF-8, then parse errors.
    if (bytes.empty())
        return fail(TStatus::FileEmpty, path + " is empty");
    if (LooksBinary(bytes))
        return fail(TStatus::NotXml, path + " is not an XML module file");
    // A NUL byte would cut the value that holds it.
    if (size_t nul = bytes.find('\0'); nul != std::string::npos)
        return fail(TStatus::NulByte, path + ": " + Position(bytes, nul) + ": a NUL byte");
    size_t bad = FindInvalidUtf8(bytes);
    if (bad != std::string::npos)
        return fail(TStatus::InvalidUtf8, path + ": line " + std::to_string(LineOf(bytes, bad)) +
                                              ": a byte that is not UTF-8");
    auto m = std::make_unique<TModule>();
    m->path = path;
    m->hold = std::move(hold);
    // Load takes over the bytes as its buffer, so nothing below may use bytes again.
    st = m->doc.Load(std::move(bytes), &error);
    if (st != TStatus::Success)
        return fail(st, path + ": " + error);
    TModuleDocument& doc = m->doc;
    int32_t root = doc.Root();
    if (doc.LocalName(root) != "Module")
        return fail(TStatus::WrongRoot, path + ": the root element is <" +
                                            std::string(doc.Text(doc.Node(root).name)) +
                                            ">, not <Module>");
    int32_t child = doc.Node(root).firstChild;
    // The root must hold exactly one child element, and that child must have a module type. A
    // negative type marks an element name with no known object type, and it is tested before the
    // cast.
    if (child == kNone || doc.Node(child).next != kNone || doc.Node(child).type < 0 ||
        !IsModuleType(static_cast<TObjectType>(doc.Node(child).type)))
        return fail(TStatus::WrongRoot, path +
                                            ": <Module> must hold exactly one FormModule, "
                                            "MenuModule, ObjectLibrary or LibraryModule");
    m->moduleNode = child;
    // In a library module, only the direct ProgramUnit children are retyped as library program
    // units, so type queries report them as such.
    if (static_cast<TObjectType>(doc.Node(child).type) == TObjectType::LibraryModule)
        for (int32_t c = doc.Node(child).firstChild; c != kNone; c = doc.Node(c).next)
            if (doc.LocalName(c) == "ProgramUnit")
                doc.SetType(c, TObjectType::LibraryProgramUnit);
    // Dump is compared as raw bytes, so only the exact text All, with no escapes or other letter
    // case, sets dumpAll.
    const TXmlAttr* dump = doc.FindAttr(root, "Dump");
    m->dumpAll = dump && doc.RawValue(*dump) == "All";
    // The prefix is the module's Name, decoded and upper-cased. A module without a Name attribute
    // keeps an empty prefix.
    if (const TXmlAttr* name = doc.FindAttr(child, "Name"))
        m->prefix = AsciiUpper(DecodeValue(doc.RawValue(*name)));
    *status = TStatus::Success;
    return m;
}

TStatus TContext::LoadModule(const std::string& path, THandle* module) {
    if (!module)
        return TStatus::BadArgument;
    *module = 0;
    TStatus st = TStatus::Success;
    std::unique_ptr<TModule> m = ReadModule(path, &st);
    if (!m)
        return st;
    modules_.push_back(std::move(m));
    parentLookups_.clear();  // a parent module may now be the loaded one
    *module = HandleOf(*modules_.back(), modules_.back()->moduleNode);
    return TStatus::Success;
}

void TContext::SetParentFinder(TParentFinder finder) {
    parentFinder_ = std::move(finder);
    // Cached parent lookups came from the old finder, so they are dropped.
    parentLookups_.clear();
}

TStatus TContext::SaveModule(THandle module, const std::string& path) {
    const TRef* ref = Resolve(module);
    // Only the handle of a module element is accepted here, not the handle of an object inside it.
    if (!ref || ref->node != ref->module->moduleNode)
        return TStatus::BadHandle;
    // An empty path, or the module's own path, writes in place and passes the file hold. Any other
    // path writes a copy without the hold and leaves the module's stored path unchanged.
    const bool own = path.empty() || path == ref->module->path;
    const std::string& target = own ? ref->module->path : path;
    std::string error;
    TStatus st = fs_->WriteAtomic(target, ref->module->doc.Serialize(),
                                  own ? ref->module->hold.get() : nullptr, &error);
    if (st != TStatus::Success)
        return Fail(st, error);
    return TStatus::Success;
}

TStatus TContext::CloseModule(THandle module) {
    const TRef* ref = Resolve(module);
    if (!ref || ref->node != ref->module->moduleNode)
        return TStatus::BadHandle;
    TModule* m = ref->module;
    // Its objects' handles are all numbered after its own.
    for (size_t h = module; h < handleCount_; h = (h | kHandleMask) + 1) {
        // (h | kHandleMask) + 1 rounds h up to the start of the next block. So the first pass
        // starts at the module's own entry, and each later pass covers a whole block.
        const size_t b = h >> kHandleBlockBits;
        TRef* refs = handleBlocks_[b].refs.get();
        // Earlier blocks are full; the last block is filled only up to handleCount_.
        const size_t end =
            std::min(handleCount_ - (b << kHandleBlockBits), size_t{kHandleMask} + 1);
        uint32_t dropped = 0;
        // A block whose entries were freed has null refs and is skipped, since all of its entries
        // were already dead.
        for (size_t i = h & kHandleMask; refs && i < end; ++i)
            if (refs[i].module == m) {
                refs[i] = TRef{};
                ++dropped;
            }
        if (dropped)
            Dropped(b, dropped);
    }
    parentLookups_.clear();
    // Erasing the owner destroys the module only after every entry that pointed to it has been
    // cleared above.
    std::erase_if(modules_, [m](const auto& p) { return p.get() == m; });
    if (modules_.empty()) {
        parents_.clear();  // read again when next asked for: the files may have changed
        // Handle numbers restart only when no module is open and half of the 32-bit range has been
        // used; AddHandle aborts past the full range. The reserved entry 0 is added again.
        if (handleCount_ >= size_t{1} << 31) {
            handleBlocks_.clear();
            handleBlocks_.shrink_to_fit();
            handleCount_ = 0;
            AddHandle(TRef{});
        }
    }
    return TStatus::Success;
}

bool TContext::IsModified(THandle module) const {
    const TRef* ref = Resolve(module);
    // An invalid handle reports unmodified. A handle to any object of a module answers for the
    // whole module.
    return ref && ref->module->doc.IsModified();
}

std::string TContext::ModulePath(THandle module) const {
    const TRef* ref = Resolve(module);
    return ref ? ref->module->path : std::string();
}

const TContext::TRef* TContext::Resolve(THandle handle) const {
    // A handle is invalid if it was never issued, if its block was freed, or if its entry was
    // cleared.
    if (handle >= handleCount_)
        return nullptr;
    const TRef* refs = handleBlocks_[handle >> kHandleBlockBits].refs.get();
    if (!refs)
        return nullptr;
    const TRef& ref = refs[handle & kHandleMask];
    return ref.module ? &ref : nullptr;  // entry 0 names no object
}

void TContext::AddHandle(TRef ref) const {
    // The process stops once the count exceeds UINT32_MAX; closing every module earlier lets
    // CloseModule restart the numbering.
    if (handleCount_ > UINT32_MAX) {
        std::fprintf(stderr, "quillet: all 2^32 object handles of this process are used; "
                             "close every module to start their numbers again\n");
        std::abort();
    }
    // A new block is added when the count reaches the capacity of all blocks so far, for example
    // at handle 2^kHandleBlockBits.
    if (handleCount_ == handleBlocks_.size() << kHandleBlockBits) {
        // The block filled up to now may already be all dead: it was kept only while filled.
        if (!handleBlocks_.empty() && handleBlocks_.back().live == 0)
            handleBlocks_.back().refs.reset();
        handleBlocks_.push_back({std::make_unique<TRef[]>(size_t{1} << kHandleBlockBits), 0});
    }
    THandleBlock& block = handleBlocks_.back();
    block.refs[handleCount_ & kHandleMask] = ref;
    // Only entries that have a module count as live; the reserved entry 0 does not.
    if (ref.module)
        ++block.live;
    ++handleCount_;
}

void TContext::DropHandle(THandle handle) const {
    // Expects a live handle whose block is still allocated, and lowers that block's live count by
    // one.
    handleBlocks_[handle >> kHandleBlockBits].refs[handle & kHandleMask] = TRef{};
    Dropped(handle >> kHandleBlockBits, 1);
}

void TContext::Dropped(size_t b, uint32_t count) const {
    THandleBlock& block = handleBlocks_[b];
    block.live -= count;
    // The last block is kept even when it is dead, because AddHandle still writes into it;
    // AddHandle frees it once it is full and a new block begins.
    if (block.live == 0 && b + 1 < handleBlocks_.size())
        block.refs.reset();
}

// The number of blocks whose entry arrays are still allocated.
size_t TContext::HandleBlocksHeld() const {
    return static_cast<size_t>(std::count_if(
        handleBlocks_.begin(), handleBlocks_.end(),
        [](const THandleBlock& b) { return b.refs != nullptr; }));
}

THandle TContext::HandleOf(TModule& module, int32_t node) const {
    if (node == kNone)
        return 0;
    TXmlNode& n = module.doc.Node(node);
    if (n.handle == 0) {
        // The new handle equals the current count, which is exactly the index AddHandle writes to,
        // so the number and the table entry agree. The node keeps the handle, so later calls
        // return the same one.
        n.handle = static_cast<THandle>(handleCount_);
        AddHandle(TRef{&module, node});
    }
    return n.handle;
}

bool TContext::IsValid(THandle object) const {
    return Resolve(object) != nullptr;
}

TStatus TContext::QueryType(THandle object, TObjectType* type) const {
    const TRef* ref = Resolve(object);
    // The handle is checked before the output pointer, so a bad handle reports BadHandle even when
    // the pointer is null.
    if (!ref)
        return TStatus::BadHandle;
    if (!type)
        return TStatus::BadArgument;
    *type = static_cast<TObjectType>(ref->module->doc.Node(ref->node).type);
    return TStatus::Success;
}

TStatus TContext::GetName(THandle object, std::string* name) const {
    const TRef* ref = Resolve(object);
    if (!ref)
        return TStatus::BadHandle;
    if (!name)
        return TStatus::BadArgument;
    const TModuleDocument& doc = ref->module->doc;
    auto type = static_cast<TObjectType>(doc.Node(ref->node).type);
    // Which attribute holds the name depends on the object type. If that attribute is missing, the
    // name is empty and the status is still Success.
    const TXmlAttr* a = doc.FindAttr(ref->node, NameAttrOf(type));
    *name = a ? DecodeValue(doc.RawValue(*a)) : std::string();
    return TStatus::Success;
}
