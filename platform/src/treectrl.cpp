// CTreeCtrl over a QTreeWidget: an item handle is the address of its QTreeWidgetItem. Every
// opening and closing, the user's as well, goes through TVN_ITEMEXPANDING first: Qt's own
// expansion is undone at once and redone only when the notification allows it.
#include <QHeaderView>
#include <QTreeWidget>

#include "plat/ctrl.h"
#include "qtbridge.h"
#include "wndimpl.h"

namespace {

// A cast only. TVI_ROOT is a marker and no item's address, so it has to be sorted out before the
// result is used.
QTreeWidgetItem* Q(HTREEITEM item) {
    return reinterpret_cast<QTreeWidgetItem*>(item);
}

HTREEITEM H(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}

} // namespace

struct CTreeCtrl::Data {
    QTreeWidget* tree = nullptr;
    // Set while the control itself opens or closes an item, so Qt's signals are not the user's.
    bool own = false;

    // Turns down null and items of other trees. The item itself is read for this, so the handle
    // must belong to an item that still exists.
    bool Contains(QTreeWidgetItem* item) const { return item && tree && item->treeWidget() == tree; }
};

CTreeCtrl::CTreeCtrl() : d_(std::make_unique<Data>()) {}

CTreeCtrl::~CTreeCtrl() {
    // Destroyed here, while d_ still exists: the handlers connected to the tree read it.
    DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysTreeView32", "", style | WS_CHILD, rect, parent, id);
}

void CTreeCtrl::CreatePlatformWindow(const CREATESTRUCT& cs) {
    // The base class goes first, since the tree becomes a child of the client widget found after
    // it. Without that widget d_->tree stays null, and the methods below answer with null, 0 or
    // FALSE.
    CWnd::CreatePlatformWindow(cs);
    CWnd::Impl* impl = GetImpl();
    if (!impl || !impl->client)
        return;
    QWidget* client = impl->client;
    auto* tree = new QTreeWidget(client);
    d_->tree = tree;
    tree->setGeometry(0, 0, cs.cx, cs.cy);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setFrameShape((cs.style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
    tree->setRootIsDecorated((cs.style & TVS_LINESATROOT) != 0);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the client widget goes on to the tree, which handles the keys.
    client->setFocusProxy(tree);
    Data* d = d_.get();
    // Qt has opened the item by the time this runs. It is closed again first, because Expand turns
    // down an item already in the wanted state and would send no notification. setExpanded emits
    // its signal before it returns, so own has to be set around it, or the two handlers would call
    // each other.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this, d](QTreeWidgetItem* item) {
        if (d->own)
            return;
        d->own = true;
        item->setExpanded(false);
        d->own = false;
        Expand(H(item), TVE_EXPAND);
    });
    // The mirror of the handler above: the item is opened again, so that Expand finds something to
    // close and asks first.
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [this, d](QTreeWidgetItem* item) {
        if (d->own)
            return;
        d->own = true;
        item->setExpanded(true);
        d->own = false;
        Expand(H(item), TVE_COLLAPSE);
    });
    // Not guarded by own: a selection made through SelectItem is reported like the user's.
    QObject::connect(
        tree, &QTreeWidget::currentItemChanged, tree,
        [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { NotifySelChanged(H(before), H(now)); });
    tree->show();
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
    QTreeWidget* tree = d_->tree;
    if (!tree)
        return nullptr;
    QTreeWidgetItem* owner = parent == TVI_ROOT || !parent ? tree->invisibleRootItem() : Q(parent);
    if (owner != tree->invisibleRootItem() && !d_->Contains(owner))
        return nullptr;
    // The end is the default. With children a, b and c, inserting after b gives position 2 and
    // TVI_FIRST gives 0, while an item from under another parent falls back to 3. Qt reports no
    // parent for a top level item, so the root is compared as null.
    int position = owner->childCount();
    if (after == TVI_FIRST)
        position = 0;
    else if (after != TVI_LAST && after &&
             Q(after)->parent() == (owner == tree->invisibleRootItem() ? nullptr : owner))
        position = owner->indexOfChild(Q(after)) + 1;
    auto* item = new QTreeWidgetItem(QStringList(plat::ToQt(text ? text : "")));
    owner->insertChild(position, item);
    return H(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!d_->tree)
        return FALSE;
    if (item == TVI_ROOT)
        return DeleteAllItems();
    if (!d_->Contains(Q(item)))
        return FALSE;
    // The item's destructor takes it out of the tree and deletes its children too, so the handles
    // of the whole branch end here.
    delete Q(item);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    if (!d_->tree)
        return FALSE;
    d_->tree->clear();
    return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    // An empty tree gives null, as Qt does for an index out of range.
    return d_->tree ? H(d_->tree->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    if (!d_->tree)
        return nullptr;
    if (item == TVI_ROOT || !item)
        return GetRootItem();
    return d_->Contains(Q(item)) ? H(Q(item)->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    if (!d_->Contains(Q(item)))
        return nullptr;
    QTreeWidgetItem* parent = Q(item)->parent();
    QTreeWidgetItem* owner = parent ? parent : d_->tree->invisibleRootItem();
    // Behind the last sibling the index is out of range and child gives null, which ends a
    // caller's walk.
    return H(owner->child(owner->indexOfChild(Q(item)) + 1));
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    // Null for a top level item: Qt does not show its invisible root as a parent.
    return d_->Contains(Q(item)) ? H(Q(item)->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    return d_->tree ? H(d_->tree->currentItem()) : nullptr;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    return d_->Contains(Q(item)) ? plat::FromQt(Q(item)->text(0)) : CString();
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    return d_->Contains(Q(item)) && Q(item)->childCount() > 0;
}

UINT CTreeCtrl::GetCount() const {
    if (!d_->tree)
        return 0;
    UINT count = 0;
    // Walks the whole tree, items inside closed branches included, so the cost grows with its
    // size.
    for (QTreeWidgetItemIterator it(d_->tree); *it; ++it)
        ++count;
    return count;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
    return d_->Contains(Q(item)) && Q(item)->isExpanded();
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (!d_->Contains(Q(item)))
        return FALSE;
    // Any code other than TVE_EXPAND counts as closing.
    const bool open = code == TVE_EXPAND;
    // No notification goes out when nothing would change, or for opening an item without children.
    if (Q(item)->isExpanded() == open || (open && Q(item)->childCount() == 0))
        return FALSE;
    // Kept in a local because the parent's handler may destroy this control: the window is tested
    // through it before any member is read again.
    const HWND self = m_hWnd;
    if (NotifyExpanding(item, code) || !::IsWindow(self) || !d_->Contains(Q(item)))
        return FALSE;
    d_->own = true;
    // The children are counted again, since the handler may have changed them: an item it emptied
    // stays closed.
    Q(item)->setExpanded(open && Q(item)->childCount() > 0);
    d_->own = false;
    return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    if (!d_->tree || (item && !d_->Contains(Q(item))))
        return FALSE;
    // A null item clears the selection. The change is reported through currentItemChanged before
    // this call returns.
    d_->tree->setCurrentItem(Q(item));
    if (item)
        d_->tree->scrollToItem(Q(item));
    return TRUE;
}

bool CTreeCtrl::NotifyExpanding(HTREEITEM item, UINT action) {
    NMTREEVIEW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = TVN_ITEMEXPANDING;
    nm.action = action;
    nm.itemNew.mask = TVIF_HANDLE;
    nm.itemNew.hItem = item;
    LRESULT result = 0;
    CWnd* parent = GetParent();
    if (parent)
        result = parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    else
        OnChildNotify(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm), &result);
    // Any result but 0 forbids the change. A control without a parent asks its own OnChildNotify
    // instead.
    return result != 0;
}

void CTreeCtrl::NotifySelChanged(HTREEITEM before, HTREEITEM after) {
    NMTREEVIEW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = TVN_SELCHANGED;
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE;
    nm.itemOld.hItem = before;
    nm.itemNew.hItem = after;
    // The parent is only told and cannot refuse. Either handle may be null: the old one at the
    // first selection, the new one when the selection is cleared.
    CWnd* parent = GetParent();
    if (parent)
        parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}
