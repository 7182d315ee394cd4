#pragma once
// The typed binding every REZERE document is built with: an element class is
// a typed view over one element of a document (it keeps no values: every
// getter and setter goes to the element's children), a list class a live
// view over the repeated children of one element. A class is described once
// as a table of its elements (XB_ELEMENT below) and its accessors, child
// registrations and lists come from that table. See model/BINDING.md.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/money.h"
#include "platform/value.h"
#include "platform/xml.h"

namespace xmlbinding {

// ---- errors ----------------------------------------------------------------

class Error : public std::runtime_error {
public:
    enum class Kind {
        InterfaceNotSupported,  // "Interface not supported"
        NotSingleTextNode,      // "Element "%s" does not contain a single text node"
        ListIndexOutOfBounds,   // "List index out of bounds (%d)"
        Conversion,             // "Could not convert variant of type (%s) into type (%s)"
        NodeNotFound,           // "Node "%s" not found"
        NodeRemoved,            // a view whose element was taken out of the document
    };
    Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// ---- namespaces of the court ----------------------------------------------

// The URI of a REZERE namespace: the court's host (a build option) and a path.
std::string NamespaceURI(std::string_view path);

namespace paths {
inline constexpr std::string_view DadosContabeis = "/rezere/xml/dadoscontabeis";
inline constexpr std::string_view Generico = "/rezere/xml/generico";
inline constexpr std::string_view Auxiliar = "/rezere/xml/auxiliar";
inline constexpr std::string_view CadastrosContabeis = "/rezere/xml/cadastroscontabeis";
inline constexpr std::string_view Planejamento = "/rezere/xml/planejamento";
inline constexpr std::string_view Balancos = "/rezere/xml/balancos";
inline constexpr std::string_view Conciliacoes = "/rezere/xml/conciliacoes";
}  // namespace paths

inline constexpr std::string_view kXsiNamespace = plat::kXsiNamespace;
inline constexpr std::string_view kXsNamespace = "http://www.w3.org/2001/XMLSchema";
// What every writer sets as the document's encoding; the file writer applies it.
inline constexpr std::string_view kEncoding = "ISO-8859-1";

// ---- values -----------------------------------------------------------------

// Amounts in the documents: "0.00", two decimals, a point, a leading minus.
inline std::string AmountText(plat::Money m) { return m.toString(2); }

// ---- class descriptions -------------------------------------------------------

enum class ValueKind {
    Text,       // text, written as given
    Date,       // text holding a date; plat::Date is written "YYYY-MM-DD"
    Amount,     // text holding an amount; plat::Money is written "0.00"
    Integer,    // 32-bit signed, decimal digits
    Attribute,  // an unprefixed attribute without namespace
    Complex,    // a single child of a registered class
    List,       // a repeating child, reached through a list
};

class TXMLDocument;
class TXMLNode;
class TXMLNodeCollection;
struct ClassInfo;

// One row of a class's element table.
struct ElementDesc {
    const char* name;                  // as the accessors use it, prefix included
    ValueKind kind;
    const char* registeredAs;          // Complex and List: the registration tag
    const ClassInfo& (*type)();        // Complex: the child's class; List: the items'
};

struct ClassInfo {
    const char* name;
    const ClassInfo* base;             // null only for TXMLNode
    const ElementDesc* elements;       // own elements, in declaration order
    size_t count;
    TXMLNode* (*create)(TXMLDocument&, plat::XmlElement);

    bool isA(const ClassInfo& other) const;
    // The elements of the base classes first, then the class's own.
    std::vector<const ElementDesc*> allElements() const;
};

template <class T>
TXMLNode* construct(TXMLDocument& doc, plat::XmlElement element) {
    return new T(doc, element, T::Info());
}

// ---- document options ---------------------------------------------------------

enum TNodeOption : unsigned {
    doNodeAutoCreate = 1u << 0,  // a missing child taken by name is created
    doNodeAutoIndent = 1u << 1,  // the text is laid out two blanks a level
    doAttrNull = 1u << 2,        // accepted; no effect here
    doAutoPrefix = 1u << 3,      // accepted; no effect here
    doNamespaceDecl = 1u << 4,   // accepted; declarations stay on the root
    doAutoSave = 1u << 5,        // accepted; no effect here
};
using TNodeOptions = unsigned;

// ---- element objects -------------------------------------------------------------

class TXMLNodeList;

class TXMLNode {
public:
    TXMLNode(TXMLDocument& doc, plat::XmlElement element, const ClassInfo& info)
        : doc_(&doc), el_(element), info_(&info) {}
    virtual ~TXMLNode();
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    static const ClassInfo& Info();
    const ClassInfo& ClassType() const { return *info_; }
    bool Supports(const ClassInfo& c) const { return info_->isA(c); }
    // The typed view of this element; "Interface not supported" when the
    // element was not made of T.
    template <class T>
    T* As() {
        if (!Supports(T::Info())) throw Error(Error::Kind::InterfaceNotSupported, "Interface not supported");
        return static_cast<T*>(this);
    }

    plat::XmlElement DOMNode() const;
    TXMLDocument& OwnerDocument() const { return *doc_; }
    std::string NodeName() const { return DOMNode().qualifiedName(); }
    std::string LocalName() const { return DOMNode().localName(); }
    std::string Prefix() const { return DOMNode().prefix(); }
    std::string NamespaceURI() const { return DOMNode().namespaceUri(); }
    TXMLNode* ParentNode() const;
    bool HasChildNodes() const { return DOMNode().hasChildNodes(); }
    bool IsTextElement() const { return DOMNode().hasSingleText(); }

    // Children by name: the first that matches (qualified or local name, in
    // this element's namespace), created at the end when there is none.
    TXMLNodeList ChildNodes();
    // A new child every time, at the end. "p:Name" takes the namespace
    // declared for p; an unprefixed name takes this element's prefix and
    // namespace.
    TXMLNode* AddChild(std::string_view tagName);

    // The element's own text. Reading an element without content gives it
    // an empty text; an element holding elements fails with "Element "%s"
    // does not contain a single text node".
    std::string Text();
    void SetText(std::string_view value);
    // The text, or nothing when it is empty.
    std::optional<std::string> NodeValue();
    void SetNodeValue(std::string_view value) { SetText(value); }
    void SetNodeValue(int value) { SetText(std::to_string(value)); }

    // Attributes: unprefixed names without namespace. AttributeNodes
    // creates a missing attribute empty and returns its text.
    std::string AttributeNodes(std::string_view name);
    bool HasAttribute(std::string_view name) const { return DOMNode().hasAttribute(name); }
    void SetAttribute(std::string_view name, std::string_view value);
    // A namespace-qualified attribute ("xsi:schemaLocation"); its prefix is
    // declared on the root when no declaration of `nsURI` is in scope.
    void SetAttributeNS(std::string_view qualifiedName, std::string_view nsURI, std::string_view value);
    // Root only: the documents carry every declaration on their root. Adds
    // nothing when the root already declares the same URI.
    void DeclareNamespace(std::string_view prefix, std::string_view uri);

    // Children with this tag get objects of `cls`. `nsURI` empty stands for
    // this element's own namespace. Registering a (tag, namespace) pair
    // again replaces its class; children already wrapped keep theirs.
    void RegisterChildNode(std::string_view tag, const ClassInfo& cls, std::string_view nsURI = {});
    // A list over this element's children named `itemTag`, kept for the
    // element's life. `itemNs` empty: this element's namespace.
    template <class L>
    L* CreateCollection(std::string_view itemTag, std::string_view itemNs = {});
    // The list this element made for `itemTag`, or null.
    TXMLNodeCollection* CollectionFor(std::string_view itemTag) const;

    // The accessors of the typed classes, public for writers driven by
    // tables of element names. `name` is the literal, prefix included.
    std::string GetChildText(std::string_view name);
    void SetChildText(std::string_view name, std::string_view value);
    int GetChildInt(std::string_view name);
    // An attribute read and written as an integer, with the same conversion errors.
    int GetAttributeInt(std::string_view name);
    void SetAttributeInt(std::string_view name, int value);
    void SetChildInt(std::string_view name, int value);
    void SetChildAmount(std::string_view name, plat::Money value) { SetChildText(name, AmountText(value)); }
    void SetChildDate(std::string_view name, const plat::Date& value) { SetChildText(name, value.toIso()); }
    TXMLNode* GetChildNode(std::string_view name);
    template <class T>
    T* GetChildAs(std::string_view name) {
        return GetChildNode(name)->As<T>();
    }

protected:
    // Runs once, right after the object is made for its element: the typed
    // classes make their lists here.
    virtual void AfterConstruction() {}

private:
    friend class TXMLDocument;
    friend class TXMLNodeList;
    friend class TXMLNodeCollection;

    struct Registration {
        std::string tag;
        const ClassInfo* cls;
        std::string ns;
    };

    // Finds the child by the matching rule, or creates it (auto-create on)
    // or fails with "Node "%s" not found".
    plat::XmlElement childByName(std::string_view name);
    // Wraps a child just placed under this element and keeps the lists in
    // step; `appended` when it went to the end.
    void adoptChild(plat::XmlElement child, bool appended);
    void childRemoved();
    const ClassInfo& classForChild(plat::XmlElement child) const;
    void addCollection(std::unique_ptr<TXMLNodeCollection> list);
    void detach();

    TXMLDocument* doc_;
    plat::XmlElement el_;
    const ClassInfo* info_;
    std::unique_ptr<std::vector<Registration>> ownRegistrations_;
    std::vector<std::unique_ptr<TXMLNodeCollection>> lists_;
};

// ChildNodes(): the element children of one element.
class TXMLNodeList {
public:
    explicit TXMLNodeList(TXMLNode& owner) : owner_(&owner) {}
    int Count() const;
    // By name: found, else created (doNodeAutoCreate) or "Node "%s" not found".
    TXMLNode* operator[](std::string_view name);
    TXMLNode* operator[](const char* name) { return (*this)[std::string_view(name)]; }
    // By position among the element children.
    TXMLNode* operator[](int index);
    TXMLNode* FindNode(std::string_view name);  // null when there is none
    int IndexOf(std::string_view name);         // -1 when there is none

private:
    TXMLNode* owner_;
};

// ---- lists -------------------------------------------------------------------

// A live view over the children of one element that match the item tag and
// whose objects are of the item class, in document order. Appends through
// the layer reach the view at once; other changes make it recount once.
class TXMLNodeCollection {
public:
    TXMLNodeCollection(TXMLNode& owner, const ClassInfo& itemClass, std::string itemTag, std::string itemNs);
    virtual ~TXMLNodeCollection() = default;
    TXMLNodeCollection(const TXMLNodeCollection&) = delete;
    TXMLNodeCollection& operator=(const TXMLNodeCollection&) = delete;

    int Count();
    // The item at `index` of the view; "List index out of bounds (%d)".
    TXMLNode* Nodes(int index);
    void Clear();
    void Delete(int index);
    int Remove(TXMLNode* item);  // the index it had, or -1
    int IndexOf(TXMLNode* item);

    // A new item named exactly the item tag, in the item namespace: at the
    // end for -1, else at position `index` among all the owner's child
    // elements. "Interface not supported" when the owner does not register
    // the item tag with the item class (the element stays in the document).
    TXMLNode* AddItem(int index);

    const std::string& ItemTag() const { return itemTag_; }
    const ClassInfo& ItemClass() const { return *itemClass_; }
    TXMLNode& Owner() const { return *owner_; }

private:
    friend class TXMLNode;
    const std::string& itemNamespace() const;
    void appended(plat::XmlElement child);
    void invalidate() {
        valid_ = false;
        items_.clear();
    }
    void ensure();

    TXMLNode* owner_;
    const ClassInfo* itemClass_;
    std::string itemTag_;
    std::string itemNs_;
    std::string resolvedNs_;
    std::vector<TXMLNode*> items_;
    bool valid_;
};

template <class T>
class TXMLNodeCollectionOf : public TXMLNodeCollection {
public:
    using ItemType = T;
    TXMLNodeCollectionOf(TXMLNode& owner, std::string itemTag, std::string itemNs = {})
        : TXMLNodeCollection(owner, T::Info(), std::move(itemTag), std::move(itemNs)) {}
    T* Add() { return static_cast<T*>(AddItem(-1)); }
    T* Insert(int index) { return static_cast<T*>(AddItem(index)); }
    T* Get_Item(int index) { return static_cast<T*>(Nodes(index)); }
    T* operator[](int index) { return Get_Item(index); }
};

template <class L>
L* TXMLNode::CreateCollection(std::string_view itemTag, std::string_view itemNs) {
    auto list = std::make_unique<L>(*this, std::string(itemTag), std::string(itemNs));
    L* raw = list.get();
    addCollection(std::move(list));
    return raw;
}

// An element that is itself a list of text items, one child element each.
class TXMLTextListNode : public TXMLNode {
public:
    using TXMLNode::TXMLNode;
    static const ClassInfo& Info();
    int Count() { return items_->Count(); }
    std::string Get_Item(int index) { return items_->Nodes(index)->Text(); }
    TXMLNode* Add(std::string_view text);
    TXMLNode* Insert(int index, std::string_view text);

protected:
    void InitTextList(std::string_view itemTag);

private:
    TXMLNodeCollection* items_ = nullptr;
};

// ---- documents ------------------------------------------------------------------

class TXMLDocument {
public:
    TXMLDocument();  // new, empty, version "1.0"
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // Binds the root tag to T, makes the root (in namespace `nsURI`; none
    // when empty) unless the document has one, and returns it as T.
    template <class T>
    T* GetDocBinding(std::string_view rootTag, std::string_view nsURI = {}) {
        return bindRoot(rootTag, nsURI, T::Info())->template As<T>();
    }
    TXMLNode* DocumentElement();

    std::string Version() const { return dom_.version(); }
    void SetVersion(std::string_view v) { dom_.setVersion(v); }
    std::string Encoding() const { return dom_.encoding(); }
    void SetEncoding(std::string_view e) { dom_.setEncoding(e); }
    TNodeOptions Options() const { return options_; }
    void SetOptions(TNodeOptions o) { options_ = o; }

    // The document's text as lines, the declaration first (for SALVA_XML).
    std::vector<std::string> XML() const;
    void WriteLines(const std::function<void(std::string&&)>& sink) const;

    plat::XmlDocument& DOMDocument() { return dom_; }
    const plat::XmlDocument& DOMDocument() const { return dom_; }
    // The object of an element of this document, made on first request.
    TXMLNode* NodeFor(plat::XmlElement element);

private:
    friend class TXMLNode;
    friend class TXMLNodeCollection;
    TXMLNode* bindRoot(std::string_view rootTag, std::string_view nsURI, const ClassInfo& cls);
    TXMLNode* wrap(plat::XmlElement element, const ClassInfo& cls);
    // Frees an element and its subtree; views over them fail from then on.
    void destroy(plat::XmlElement element);

    plat::XmlDocument dom_;
    const ClassInfo* rootClass_ = nullptr;
    TNodeOptions options_ = doNodeAutoCreate | doAttrNull | doAutoPrefix | doNamespaceDecl;
    std::vector<std::unique_ptr<TXMLNode>> objects_;
};

// What every REZERE writer does first: binds the root to T in no
// namespace, version "1.0", encoding kEncoding, options auto-create and
// auto-indent.
template <class T>
T* NewDocument(TXMLDocument& doc, std::string_view rootTag) {
    T* root = doc.GetDocBinding<T>(rootTag);
    doc.SetVersion("1.0");
    doc.SetEncoding(kEncoding);
    doc.SetOptions(doNodeAutoCreate | doNodeAutoIndent);
    return root;
}

// A namespace the root declares; an empty prefix is the default namespace.
struct NamespaceDecl {
    std::string_view prefix;
    std::string uri;
};

// The start every REZERE document shares: the root bound to its class, its
// namespaces declared in the order given, and the schema location
// "<schemaUri> ../<folder>/<base>.XSD".
template <class T>
T* NewRezereDocument(TXMLDocument& doc, std::string_view rootTag, std::initializer_list<NamespaceDecl> decls,
                     const std::string& schemaUri, std::string_view folder, std::string_view schemaBaseName) {
    T* root = NewDocument<T>(doc, rootTag);
    for (const NamespaceDecl& d : decls) root->DeclareNamespace(d.prefix, d.uri);
    root->SetAttributeNS("xsi:schemaLocation", kXsiNamespace,
                         schemaUri + " ../" + std::string(folder) + "/" + std::string(schemaBaseName) + ".XSD");
    return root;
}

}  // namespace xmlbinding

// ---- describing a binding unit ----------------------------------------------------
//
// A class is a table of its elements in declaration order, written as a
// macro that takes one argument F and calls F once per element:
//
//   #define ENTIDADE_ORCAMENTARIA(F) F(INT, Orgao, "gen:Orgao") F(INT, UO, "gen:UO") F(INT, UE, "gen:UE")
//   XB_ELEMENT(TXMLEntidadeOrcamentaria_t, IXMLEntidadeOrcamentaria_t, ENTIDADE_ORCAMENTARIA)
//
// Rows (Name gives Get_Name / Set_Name; the literal is the element's name):
//   F(TEXT, Name, "lit")                    std::string Get_; Set_(string_view)
//   F(DATE, Name, "lit")                    as TEXT, and Set_(plat::Date) "YYYY-MM-DD"
//   F(AMOUNT, Name, "lit")                  as TEXT, and Set_(plat::Money) "0.00"
//   F(INT, Name, "lit")                     int Get_; Set_(int)
//   F(ATTR, Name, "lit")                    attribute: std::string Get_; Set_(string_view)
//   F(ATTR_INT, Name, "lit")                attribute holding an integer: int Get_; Set_(int)
//   F(CHILD, Name, "lit", Class)            Class* Get_; registered under "lit"
//   F(CHILD_REG, Name, "lit", "reg", Class) Class* Get_; registered under "reg"
//   F(LIST, Name, "tag", ListClass)         ListClass* Get_; items registered under "tag"
//   F(LIST_REG, Name, "tag", "reg", ListClass)
//
// XB_LIST(ListClass, ListInterface, ItemClass) names the list type of an item class.
// XB_ELEMENT_EXT(Class, Interface, Base, FIELDS) extends Base with more elements.
// XB_TEXT_LIST(Class, Interface, "itemTag") is an element that is a list of texts.

#define XB_API_TEXT(Name, Lit)                                                   \
    std::string Get_##Name() { return GetChildText(Lit); }                       \
    void Set_##Name(std::string_view value) { SetChildText(Lit, value); }
#define XB_API_DATE(Name, Lit)                                                   \
    XB_API_TEXT(Name, Lit)                                                       \
    void Set_##Name(const ::plat::Date& value) { SetChildDate(Lit, value); }
#define XB_API_AMOUNT(Name, Lit)                                                 \
    XB_API_TEXT(Name, Lit)                                                       \
    void Set_##Name(::plat::Money value) { SetChildAmount(Lit, value); }
#define XB_API_INT(Name, Lit)                                                    \
    int Get_##Name() { return GetChildInt(Lit); }                                \
    void Set_##Name(int value) { SetChildInt(Lit, value); }
#define XB_API_ATTR(Name, Lit)                                                   \
    std::string Get_##Name() { return AttributeNodes(Lit); }                     \
    void Set_##Name(std::string_view value) { SetAttribute(Lit, value); }
#define XB_API_ATTR_INT(Name, Lit)                                               \
    int Get_##Name() { return GetAttributeInt(Lit); }                            \
    void Set_##Name(int value) { SetAttributeInt(Lit, value); }
#define XB_API_CHILD(Name, Lit, Cls) \
    Cls* Get_##Name() { return GetChildAs<Cls>(Lit); }
#define XB_API_CHILD_REG(Name, Lit, Reg, Cls) XB_API_CHILD(Name, Lit, Cls)
#define XB_API_LIST(Name, Tag, ListCls) \
    ListCls* Get_##Name() { return F##Name; }
#define XB_API_LIST_REG(Name, Tag, Reg, ListCls) XB_API_LIST(Name, Tag, ListCls)
#define XB_API_(kind, ...) XB_API_##kind(__VA_ARGS__)

#define XB_DESC_SIMPLE_(Lit, K) {Lit, ::xmlbinding::ValueKind::K, nullptr, nullptr},
#define XB_DESC_TEXT(Name, Lit) XB_DESC_SIMPLE_(Lit, Text)
#define XB_DESC_DATE(Name, Lit) XB_DESC_SIMPLE_(Lit, Date)
#define XB_DESC_AMOUNT(Name, Lit) XB_DESC_SIMPLE_(Lit, Amount)
#define XB_DESC_INT(Name, Lit) XB_DESC_SIMPLE_(Lit, Integer)
#define XB_DESC_ATTR(Name, Lit) XB_DESC_SIMPLE_(Lit, Attribute)
#define XB_DESC_ATTR_INT(Name, Lit) XB_DESC_SIMPLE_(Lit, Attribute)
#define XB_DESC_CHILD(Name, Lit, Cls) {Lit, ::xmlbinding::ValueKind::Complex, Lit, &Cls::Info},
#define XB_DESC_CHILD_REG(Name, Lit, Reg, Cls) {Lit, ::xmlbinding::ValueKind::Complex, Reg, &Cls::Info},
#define XB_DESC_LIST(Name, Tag, ListCls) {Tag, ::xmlbinding::ValueKind::List, Tag, &ListCls::ItemType::Info},
#define XB_DESC_LIST_REG(Name, Tag, Reg, ListCls) \
    {Tag, ::xmlbinding::ValueKind::List, Reg, &ListCls::ItemType::Info},
#define XB_DESC_(kind, ...) XB_DESC_##kind(__VA_ARGS__)

#define XB_NONE_(...)
#define XB_HOOK_TEXT XB_NONE_
#define XB_HOOK_DATE XB_NONE_
#define XB_HOOK_AMOUNT XB_NONE_
#define XB_HOOK_INT XB_NONE_
#define XB_HOOK_ATTR XB_NONE_
#define XB_HOOK_ATTR_INT XB_NONE_
#define XB_HOOK_CHILD XB_NONE_
#define XB_HOOK_CHILD_REG XB_NONE_
#define XB_HOOK_LIST(Name, Tag, ListCls) F##Name = CreateCollection<ListCls>(Tag);
#define XB_HOOK_LIST_REG(Name, Tag, Reg, ListCls) XB_HOOK_LIST(Name, Tag, ListCls)
#define XB_HOOK_(kind, ...) XB_HOOK_##kind(__VA_ARGS__)

#define XB_FIELD_TEXT XB_NONE_
#define XB_FIELD_DATE XB_NONE_
#define XB_FIELD_AMOUNT XB_NONE_
#define XB_FIELD_INT XB_NONE_
#define XB_FIELD_ATTR XB_NONE_
#define XB_FIELD_ATTR_INT XB_NONE_
#define XB_FIELD_CHILD XB_NONE_
#define XB_FIELD_CHILD_REG XB_NONE_
#define XB_FIELD_LIST(Name, Tag, ListCls) ListCls* F##Name = nullptr;
#define XB_FIELD_LIST_REG(Name, Tag, Reg, ListCls) XB_FIELD_LIST(Name, Tag, ListCls)
#define XB_FIELD_(kind, ...) XB_FIELD_##kind(__VA_ARGS__)

#define XB_ELEMENT_EXT(Cls, Intf, Base, FIELDS)                                              \
    class Cls : public Base {                                                                 \
    public:                                                                                   \
        Cls(::xmlbinding::TXMLDocument& d, ::plat::XmlElement e, const ::xmlbinding::ClassInfo& i) \
            : Base(d, e, i) {}                                                                \
        static const ::xmlbinding::ClassInfo& Info() {                                        \
            static const ::xmlbinding::ElementDesc elements[] = {FIELDS(XB_DESC_)};           \
            static const ::xmlbinding::ClassInfo info{#Cls, &Base::Info(), elements,           \
                                                      sizeof(elements) / sizeof(elements[0]), \
                                                      &::xmlbinding::construct<Cls>};         \
            return info;                                                                      \
        }                                                                                     \
        FIELDS(XB_API_)                                                                       \
    protected:                                                                                \
        void AfterConstruction() override {                                                   \
            FIELDS(XB_HOOK_)                                                                  \
            Base::AfterConstruction();                                                        \
        }                                                                                     \
                                                                                              \
    private:                                                                                  \
        FIELDS(XB_FIELD_)                                                                     \
    };                                                                                        \
    using Intf = Cls

#define XB_ELEMENT(Cls, Intf, FIELDS) XB_ELEMENT_EXT(Cls, Intf, ::xmlbinding::TXMLNode, FIELDS)

#define XB_LIST(ListCls, ListIntf, ItemCls)                    \
    using ListCls = ::xmlbinding::TXMLNodeCollectionOf<ItemCls>; \
    using ListIntf = ListCls

#define XB_TEXT_LIST(Cls, Intf, ItemTag)                                                         \
    class Cls : public ::xmlbinding::TXMLTextListNode {                                           \
    public:                                                                                       \
        Cls(::xmlbinding::TXMLDocument& d, ::plat::XmlElement e, const ::xmlbinding::ClassInfo& i)     \
            : TXMLTextListNode(d, e, i) {}                                                        \
        static const ::xmlbinding::ClassInfo& Info() {                                            \
            static const ::xmlbinding::ClassInfo info{#Cls, &TXMLTextListNode::Info(), nullptr, 0, \
                                                      &::xmlbinding::construct<Cls>};             \
            return info;                                                                          \
        }                                                                                         \
                                                                                                  \
    protected:                                                                                    \
        void AfterConstruction() override {                                                       \
            InitTextList(ItemTag);                                                                \
            TXMLTextListNode::AfterConstruction();                                                \
        }                                                                                         \
    };                                                                                            \
    using Intf = Cls
