/*
 * Implements the binding. The document owns one TXMLNode per wrapped element and finds it through
 * the element's user data; NodeFor makes it lazily, asking the parent's object which class the
 * child gets. Getters and setters go straight to the DOM, and a missing child is created at the
 * end when doNodeAutoCreate is set. A list caches its items: appends extend the cache, while
 * inserts and removals invalidate it until the next access. Removal goes through
 * TXMLDocument::destroy, which detaches every object of the subtree before the elements are freed,
 * so any later use throws NodeRemoved.
 */
#include "model/xmlbinding.h"

#include <charconv>
#include <limits>


namespace xmlbinding {

namespace {

// Shared by the node list and the collections; the message carries the rejected index, negative
// ones included.
[[noreturn]] void indexError(long long index) {
    throw Error(Error::Kind::ListIndexOutOfBounds, "List index out of bounds (" + std::to_string(index) + ")");
}

// The message names the element by its qualified name, prefix included.
[[noreturn]] void notSingleText(plat::XmlElement e) {
    throw Error(Error::Kind::NotSingleTextNode,
                "Element \"" + e.qualifiedName() + "\" does not contain a single text node");
}

// The text rule of every simple element: no content reads as an empty text
// (which the element then holds); anything but one text fails.
std::string readText(plat::XmlElement e) {
    // Reading gives an element without children an empty text, so it changes the document; an
    // element holding child elements falls through to the error.
    if (!e.hasChildNodes()) e.setText("");
    if (!e.hasSingleText()) notSingleText(e);
    return e.singleText();
}

void writeText(plat::XmlElement e, std::string_view value) {
    // An empty element or one holding a single text is overwritten; an element with any other
    // content throws rather than lose its children.
    if (e.hasChildNodes() && !e.hasSingleText()) notSingleText(e);
    e.setText(value);
}

int toInteger(const std::string& text) {
    // Empty text, such as a child just auto-created, fails with the "(Null)" wording, apart from
    // malformed text.
    if (text.empty())
        throw Error(Error::Kind::Conversion, "Could not convert variant of type (Null) into type (Integer)");
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars takes no leading plus, so one is skipped by hand: "+7" reads 7, while "+"
    // alone leaves an empty range and fails.
    if (*first == '+') ++first;
    long long v = 0;
    // Parsing into long long lets the range check catch values outside int. "2147483648" parses
    // but is above INT_MAX and throws; "12a" stops early (ptr != last) and throws; "-5" reads -5.
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || first == last || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        throw Error(Error::Kind::Conversion, "Could not convert variant of type (UnicodeString) into type (Integer)");
    return int(v);
}

// Recursing into the base before the own rows means a base class's row wins when both register the
// same tag. Only Complex and List rows register; simple values have no class.
const ClassInfo* findRegistered(const ClassInfo* c, plat::XmlElement child, std::string_view ownNs) {
    if (!c) return nullptr;
    if (const ClassInfo* r = findRegistered(c->base, child, ownNs)) return r;
    for (size_t i = 0; i < c->count; ++i) {
        const ElementDesc& d = c->elements[i];
        if ((d.kind == ValueKind::Complex || d.kind == ValueKind::List) && child.matches(d.registeredAs, ownNs))
            return &d.type();
    }
    return nullptr;
}

// Base rows are pushed first, giving allElements its base-then-own order.
void collectElements(const ClassInfo* c, std::vector<const ElementDesc*>& out) {
    if (!c) return;
    collectElements(c->base, out);
    for (size_t i = 0; i < c->count; ++i) out.push_back(&c->elements[i]);
}

}  // namespace

// The scheme, the host from the build's REZERE_NAMESPACE_HOST and the path are joined with no
// separator added, so the path must start with "/".
std::string NamespaceURI(std::string_view path) { return std::string("http://") + REZERE_NAMESPACE_HOST + std::string(path); }

// ---- ClassInfo ------------------------------------------------------------------

bool ClassInfo::isA(const ClassInfo& other) const {
    // Walks up the base chain from the class itself, so a class is also "a" each of its bases;
    // identity is by ClassInfo address.
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

std::vector<const ElementDesc*> ClassInfo::allElements() const {
    std::vector<const ElementDesc*> out;
    collectElements(this, out);
    return out;
}

// ---- TXMLNode ---------------------------------------------------------------------

TXMLNode::~TXMLNode() = default;

// The class of plain elements: no rows, so children of a plain element are plain as well.
const ClassInfo& TXMLNode::Info() {
    static const ClassInfo info{"TXMLNode", nullptr, nullptr, 0, &construct<TXMLNode>};
    return info;
}

plat::XmlElement TXMLNode::DOMNode() const {
    // el_ is emptied by detach when the element is destroyed, so every accessor of a removed view
    // ends here.
    if (!el_) throw Error(Error::Kind::NodeRemoved, "The element was removed from its document");
    return el_;
}

// The root's parent is no element, and NodeFor returns null for it.
TXMLNode* TXMLNode::ParentNode() const { return doc_->NodeFor(DOMNode().parent()); }

TXMLNodeList TXMLNode::ChildNodes() { return TXMLNodeList(*this); }

TXMLNode* TXMLNode::AddChild(std::string_view tagName) {
    plat::XmlElement child = DOMNode().appendChild(tagName);
    // adoptChild wraps the child if a class is registered for it and tells the lists it went to
    // the end; NodeFor then returns that object, or makes a plain one.
    adoptChild(child, true);
    return doc_->NodeFor(child);
}

std::string TXMLNode::Text() { return readText(DOMNode()); }
void TXMLNode::SetText(std::string_view value) { writeText(DOMNode(), value); }

std::optional<std::string> TXMLNode::NodeValue() {
    std::string t = Text();
    // An empty text and an element without content both give nothing; the latter also gets an
    // empty text through Text().
    if (t.empty()) return std::nullopt;
    return t;
}

std::string TXMLNode::AttributeNodes(std::string_view name) {
    plat::XmlElement e = DOMNode();
    // A missing attribute is written empty before it is read, so a read leaves an attribute
    // behind.
    if (!e.hasAttribute(name)) e.setAttribute(name, "");
    return e.attribute(name);
}

void TXMLNode::SetAttribute(std::string_view name, std::string_view value) { DOMNode().setAttribute(name, value); }

void TXMLNode::SetAttributeNS(std::string_view qualifiedName, std::string_view nsURI, std::string_view value) {
    // The root is passed so a prefix with no declaration in scope is declared there, where the
    // documents keep their declarations.
    DOMNode().setAttributeNS(qualifiedName, nsURI, value, doc_->dom_.root());
}

void TXMLNode::DeclareNamespace(std::string_view prefix, std::string_view uri) {
    plat::XmlElement e = DOMNode();
    // Only the root may declare; on any other element this throws std::logic_error rather than an
    // Error.
    if (!(e == doc_->dom_.root())) throw std::logic_error("namespace declarations belong on the document's root");
    e.declareNamespace(prefix, uri);
}

void TXMLNode::RegisterChildNode(std::string_view tag, const ClassInfo& cls, std::string_view nsURI) {
    // The first registration copies the table's registrations into this object's own list (empty
    // namespace standing for the element's own), and from then on classForChild uses only that
    // list.
    if (!ownRegistrations_) {
        ownRegistrations_ = std::make_unique<std::vector<Registration>>();
        for (const ElementDesc* d : info_->allElements())
            if (d->kind == ValueKind::Complex || d->kind == ValueKind::List)
                ownRegistrations_->push_back({d->registeredAs, &d->type(), ""});
    }
    for (Registration& r : *ownRegistrations_) {
        // The same tag and namespace replaces the class in place, keeping its position in the
        // search order.
        if (r.tag == tag && plat::sameNamespace(r.ns, nsURI)) {
            r.cls = &cls;
            return;
        }
    }
    ownRegistrations_->push_back({std::string(tag), &cls, std::string(nsURI)});
}

const ClassInfo& TXMLNode::classForChild(plat::XmlElement child) const {
    const std::string_view own = el_.namespaceView();
    if (ownRegistrations_) {
        for (const Registration& r : *ownRegistrations_)
            if (child.matches(r.tag, r.ns.empty() ? own : std::string_view(r.ns))) return *r.cls;
        // With an own list, a child it does not match is plain, even if the table would have
        // registered it.
        return TXMLNode::Info();
    }
    const ClassInfo* c = findRegistered(info_, child, own);
    return c ? *c : TXMLNode::Info();
}

plat::XmlElement TXMLNode::childByName(std::string_view name) {
    plat::XmlElement e = DOMNode();
    // The first child whose name matches in this element's namespace is taken; later duplicates
    // are never reached by name.
    if (plat::XmlElement c = e.findChild(name, e.namespaceView())) return c;
    if (!(doc_->options_ & doNodeAutoCreate))
        throw Error(Error::Kind::NodeNotFound, "Node \"" + std::string(name) + "\" not found");
    // Appended at the end, so children reached by name land in the order of first access.
    plat::XmlElement c = e.appendChild(name);
    adoptChild(c, true);
    return c;
}

void TXMLNode::adoptChild(plat::XmlElement child, bool appended) {
    // Plain children are left for NodeFor to wrap on demand.
    const ClassInfo& cls = classForChild(child);
    // Plain elements (the simple values) get an object only when asked for.
    if (&cls != &TXMLNode::Info()) doc_->wrap(child, cls);
    for (auto& list : lists_) {
        // An append can be added to a list's cache directly; an insertion elsewhere shifts
        // positions, so the list recounts on its next access.
        if (appended)
            list->appended(child);
        else
            list->invalidate();
    }
}

void TXMLNode::childRemoved() {
    // Called by destroy on the parent, so every list of this element recounts after a removal.
    for (auto& list : lists_) list->invalidate();
}

TXMLNodeCollection* TXMLNode::CollectionFor(std::string_view itemTag) const {
    // Lists are matched by item tag only, the first created winning when two share a tag.
    for (const auto& list : lists_)
        if (list->ItemTag() == itemTag) return list.get();
    return nullptr;
}

void TXMLNode::addCollection(std::unique_ptr<TXMLNodeCollection> list) { lists_.push_back(std::move(list)); }

void TXMLNode::detach() {
    // The element handle is dropped but the object stays owned by the document; the lists are
    // emptied so they hold no pointers into the freed subtree.
    el_ = plat::XmlElement();
    for (auto& list : lists_) list->invalidate();
}

std::string TXMLNode::GetChildText(std::string_view name) { return readText(childByName(name)); }

void TXMLNode::SetChildText(std::string_view name, std::string_view value) { writeText(childByName(name), value); }

// For example, child text "42" gives 42; an auto-created child gives empty text and throws the
// conversion error.
int TXMLNode::GetChildInt(std::string_view name) { return toInteger(readText(childByName(name))); }

// A missing attribute is created empty by AttributeNodes and then fails the conversion.
int TXMLNode::GetAttributeInt(std::string_view name) { return toInteger(AttributeNodes(name)); }

void TXMLNode::SetAttributeInt(std::string_view name, int value) { SetAttribute(name, std::to_string(value)); }

void TXMLNode::SetChildInt(std::string_view name, int value) { SetChildText(name, std::to_string(value)); }

// The child is found or created by childByName and then wrapped by its registered class on first
// request.
TXMLNode* TXMLNode::GetChildNode(std::string_view name) { return doc_->NodeFor(childByName(name)); }

// ---- TXMLNodeList ------------------------------------------------------------------

int TXMLNodeList::Count() const { return int(owner_->DOMNode().childCount()); }

TXMLNode* TXMLNodeList::operator[](std::string_view name) {
    // Same rule as childByName: found, auto-created at the end, or "Node not found".
    return owner_->doc_->NodeFor(owner_->childByName(name));
}

TXMLNode* TXMLNodeList::operator[](int index) {
    // A negative index is turned into no element, so it reaches the same bounds error as one past
    // the end.
    plat::XmlElement c = index < 0 ? plat::XmlElement() : owner_->DOMNode().childAt(size_t(index));
    if (!c) indexError(index);
    return owner_->doc_->NodeFor(c);
}

TXMLNode* TXMLNodeList::FindNode(std::string_view name) {
    plat::XmlElement e = owner_->DOMNode();
    // Unlike the indexer, never creates: with no match NodeFor gets no element and returns null.
    return owner_->doc_->NodeFor(e.findChild(name, e.namespaceView()));
}

// The position counts all element children, not only those that match, so it pairs with
// operator[](int).
int TXMLNodeList::IndexOf(std::string_view name) {
    plat::XmlElement e = owner_->DOMNode();
    const std::string_view ns = e.namespaceView();
    int i = 0;
    for (plat::XmlElement c = e.firstChild(); c; c = c.nextSibling(), ++i)
        if (c.matches(name, ns)) return i;
    return -1;
}

// ---- TXMLNodeCollection --------------------------------------------------------------

TXMLNodeCollection::TXMLNodeCollection(TXMLNode& owner, const ClassInfo& itemClass, std::string itemTag,
                                       std::string itemNs)
    : owner_(&owner),
      itemClass_(&itemClass),
      itemTag_(std::move(itemTag)),
      itemNs_(std::move(itemNs)),
      // An element keeps the namespace it was made in: resolved once, not
      // per item appended.
      resolvedNs_(itemNs_.empty() ? owner.NamespaceURI() : itemNs_),
      // A list made with its element sees every later append as it happens.
      valid_(!owner.DOMNode().firstChild()) {}

// Resolved in the constructor, so a list made with an empty namespace keeps the owner's namespace
// even if the owner changes later.
const std::string& TXMLNodeCollection::itemNamespace() const { return resolvedNs_; }

void TXMLNodeCollection::appended(plat::XmlElement child) {
    // An invalid list ignores the append, since its next recount will find the child; children
    // with another tag or namespace are not items.
    if (!valid_ || !child.matches(itemTag_, itemNamespace())) return;
    TXMLNode* obj = owner_->doc_->NodeFor(child);
    // A child whose registered class is not the item class stays out of the list.
    if (obj->Supports(*itemClass_)) items_.push_back(obj);
}

// Rebuilds the cache by scanning the owner's children in document order with the same tag,
// namespace and class filters as appended.
void TXMLNodeCollection::ensure() {
    if (valid_) return;
    items_.clear();
    const std::string& ns = itemNamespace();
    for (plat::XmlElement c = owner_->DOMNode().firstChild(); c; c = c.nextSibling()) {
        if (!c.matches(itemTag_, ns)) continue;
        TXMLNode* obj = owner_->doc_->NodeFor(c);
        if (obj->Supports(*itemClass_)) items_.push_back(obj);
    }
    valid_ = true;
}

int TXMLNodeCollection::Count() {
    ensure();
    return int(items_.size());
}

TXMLNode* TXMLNodeCollection::Nodes(int index) {
    ensure();
    // Checked against the filtered items, not the owner's children: with two items, index 2 throws
    // even if the owner has more children.
    if (index < 0 || size_t(index) >= items_.size()) indexError(index);
    return items_[size_t(index)];
}

void TXMLNodeCollection::Clear() {
    ensure();
    // Works on a copy, because each destroy reaches the owner's childRemoved, which clears items_
    // in the middle of the loop.
    std::vector<TXMLNode*> doomed = items_;
    for (TXMLNode* item : doomed) owner_->doc_->destroy(item->DOMNode());
    // Leaves the list to recount on next access, which finds no items.
    invalidate();
}

void TXMLNodeCollection::Delete(int index) {
    TXMLNode* item = Nodes(index);
    // destroy invalidates this list through the owner, so later indexes are recomputed.
    owner_->doc_->destroy(item->DOMNode());
}

int TXMLNodeCollection::IndexOf(TXMLNode* item) {
    ensure();
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == item) return int(i);
    return -1;
}

int TXMLNodeCollection::Remove(TXMLNode* item) {
    int i = IndexOf(item);
    // Returns the index the item had before deletion, or -1 when it was not an item.
    if (i >= 0) Delete(i);
    return i;
}

TXMLNode* TXMLNodeCollection::AddItem(int index) {
    plat::XmlElement owner = owner_->DOMNode();
    plat::XmlElement before;
    // A positional index counts all the owner's child elements. With three children, index 3
    // appends, while index 4 and any negative other than -1 throw before anything is inserted.
    if (index != -1) {
        if (index < 0) indexError(index);
        before = owner.childAt(size_t(index));
        if (!before && size_t(index) != owner.childCount()) indexError(index);
    }
    plat::XmlElement el = owner.insertChild(itemTag_, itemNamespace(), before);
    // Only an insertion with no following sibling counts as an append; any other insertion makes
    // every list of the owner recount.
    owner_->adoptChild(el, !before);
    TXMLNode* obj = owner_->doc_->NodeFor(el);
    // The element is already in the document when this throws.
    if (!obj->Supports(*itemClass_)) throw Error(Error::Kind::InterfaceNotSupported, "Interface not supported");
    return obj;
}

// ---- TXMLTextListNode -------------------------------------------------------------------

const ClassInfo& TXMLTextListNode::Info() {
    // No rows: items of a text list are plain elements, and the list is made in AfterConstruction
    // by the XB_TEXT_LIST class.
    static const ClassInfo info{"TXMLTextListNode", &TXMLNode::Info(), nullptr, 0, &construct<TXMLTextListNode>};
    return info;
}

void TXMLTextListNode::InitTextList(std::string_view itemTag) {
    // Items are plain TXMLNode objects under the owner's namespace, so any child with the item tag
    // counts.
    items_ = CreateCollection<TXMLNodeCollectionOf<TXMLNode>>(itemTag);
}

TXMLNode* TXMLTextListNode::Add(std::string_view text) {
    // The item is appended first and then given its text, so an empty text still leaves an
    // element.
    TXMLNode* n = items_->AddItem(-1);
    n->SetText(text);
    return n;
}

TXMLNode* TXMLTextListNode::Insert(int index, std::string_view text) {
    // Same positional rule as AddItem: the index counts all child elements, and -1 appends.
    TXMLNode* n = items_->AddItem(index);
    n->SetText(text);
    return n;
}

// ---- TXMLDocument ----------------------------------------------------------------------

TXMLDocument::TXMLDocument() = default;
// Destroying the document frees every object it made, detached ones included, through objects_.
TXMLDocument::~TXMLDocument() = default;

TXMLNode* TXMLDocument::bindRoot(std::string_view rootTag, std::string_view nsURI, const ClassInfo& cls) {
    // Set before NodeFor so a root not yet wrapped gets this class. A root already wrapped keeps
    // its object, and GetDocBinding's As<T> then fails if the classes differ.
    rootClass_ = &cls;
    plat::XmlElement root = dom_.root();
    if (!root) root = dom_.createRoot(rootTag, nsURI);
    return NodeFor(root);
}

// Null when the document has no root yet.
TXMLNode* TXMLDocument::DocumentElement() { return NodeFor(dom_.root()); }

std::vector<std::string> TXMLDocument::XML() const {
    plat::XmlWriteOptions o;
    // Only doNodeAutoIndent changes the output; the other options do not reach the writer.
    o.indent = (options_ & doNodeAutoIndent) != 0;
    return dom_.lines(o);
}

void TXMLDocument::WriteLines(const std::function<void(std::string&&)>& sink) const {
    plat::XmlWriteOptions o;
    o.indent = (options_ & doNodeAutoIndent) != 0;
    dom_.writeLines(sink, o);
}

// Objects are cached in the element's user data. An unwrapped element asks its parent's object for
// its class, wrapping the ancestors on the way up, while the root takes rootClass_ or the plain
// class.
TXMLNode* TXMLDocument::NodeFor(plat::XmlElement element) {
    if (!element) return nullptr;
    if (void* p = element.userData()) return static_cast<TXMLNode*>(p);
    plat::XmlElement parent = element.parent();
    const ClassInfo* cls;
    if (!parent)
        cls = rootClass_ ? rootClass_ : &TXMLNode::Info();
    else
        cls = &NodeFor(parent)->classForChild(element);
    return wrap(element, *cls);
}

TXMLNode* TXMLDocument::wrap(plat::XmlElement element, const ClassInfo& cls) {
    // The document takes ownership through objects_ before the user data is set, so each element
    // has at most one object.
    TXMLNode* obj = cls.create(*this, element);
    objects_.emplace_back(obj);
    element.setUserData(obj);
    // The hook runs after the user data is set, so lists made there can wrap children through
    // NodeFor without making a second object.
    obj->AfterConstruction();
    return obj;
}

void TXMLDocument::destroy(plat::XmlElement element) {
    // Views over the subtree go stale before their elements are freed.
    std::vector<plat::XmlElement> stack{element};
    // Walks the subtree with an explicit stack and detaches every wrapped element before anything
    // is freed.
    while (!stack.empty()) {
        plat::XmlElement e = stack.back();
        stack.pop_back();
        if (void* p = e.userData()) static_cast<TXMLNode*>(p)->detach();
        for (plat::XmlElement c = e.firstChild(); c; c = c.nextSibling()) stack.push_back(c);
    }
    // The parent is taken before removal, since the removed element has none afterwards; its
    // object's lists are invalidated once, not per removed descendant.
    plat::XmlElement parent = element.parent();
    element.remove();
    if (parent)
        if (void* p = parent.userData()) static_cast<TXMLNode*>(p)->childRemoved();
}

}  // namespace xmlbinding
