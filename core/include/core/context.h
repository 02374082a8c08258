#pragma once

// Output contexts: what an operation writes to, asks for cancellation and drives progress
// through. The same operation runs unchanged on the console, in a progress log and in a tree.

#include <iosfwd>
#include <memory>
#include <string>

struct IQltObject;
class TContextTreeBase;
class TContextTreeNodeBase;

// Holds the detail text of one logged line for list-style outputs.
struct TContextString {
    bool Expanded = false;
    std::string Detail;
};

class TContextBase {
  public:
    virtual ~TContextBase() = default;

    // True when the user asked to stop; asked between files and sibling objects.
    virtual bool Cancelled() { return false; }
    // Writes one message; `detail` (may be empty) is a long or multi-line value that belongs to it.
    virtual void Log(const std::string& text, const std::string& detail = {}) {
        (void)text;
        (void)detail;
    }
    virtual void SetBusy(bool busy) { (void)busy; }
    virtual void Clear() {}
    virtual void SetProgressMax(int n) { (void)n; }
    virtual void SetProgressPos(int n) { (void)n; }
    virtual void Start() {}
    virtual void Finish() {}
    // The tree output of this context, or null when it has none.
    virtual TContextTreeBase* TreeContext() { return nullptr; }

    // A holder for `text`, or null when the text is empty.
    static std::unique_ptr<TContextString> CreateDetail(const std::string& text);
};

// Writes every message as a line to a stream (standard output by default), then its detail.
class TUIConsoleContext : public TContextBase {
  public:
    TUIConsoleContext();
    explicit TUIConsoleContext(std::ostream& out);

    void Log(const std::string& text, const std::string& detail = {}) override;
    void SetProgressPos(int n) override;
    void Finish() override;

  private:
    std::ostream* out_;
};

class TContextTreeBase {
  public:
    explicit TContextTreeBase(TContextBase* owner) : Owner(owner) {}
    virtual ~TContextTreeBase() = default;

    // A new top-level node captioned `text`; the base has no nodes and returns null.
    virtual TContextTreeNodeBase* AddRoot(const std::string& text) {
        (void)text;
        return nullptr;
    }
    // A new node under `parent`; the base returns null.
    virtual TContextTreeNodeBase* AddNode(TContextTreeNodeBase* parent, const std::string& caption,
                                          const std::string& key) {
        (void)parent;
        (void)caption;
        (void)key;
        return nullptr;
    }

    TContextBase* Owner;
};

class TContextTreeNodeBase {
  public:
    TContextTreeNodeBase(TContextTreeBase* tree, TContextTreeNodeBase* parent, TContextBase* owner)
        : Tree(tree), Parent(parent), Owner(owner) {}
    virtual ~TContextTreeNodeBase() = default;

    virtual bool GetExpanded() { return false; }
    virtual void SetExpanded(bool value) { (void)value; }
    // A new node under this one for the adapter object `obj` of type `objType`; base: null.
    virtual TContextTreeNodeBase* AddChild(IQltObject* obj, int objType, const std::string& caption,
                                           const std::string& key) {
        (void)obj;
        (void)objType;
        (void)caption;
        (void)key;
        return nullptr;
    }

    TContextTreeBase* Tree;
    TContextTreeNodeBase* Parent;
    TContextBase* Owner;
};

// The program's console context: lives from start-up to the end of the process.
TUIConsoleContext& ConsoleContext();
