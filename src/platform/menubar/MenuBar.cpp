// The menu-bar component: bands and tool placements realised as Qt menus, toolbars and status panes.
#include "platform/menubar/MenuBar.h"

#include "platform/ui/LiteralAmpersands.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

namespace menubar {

namespace {

// Toolbar buttons carry a small generated picture: the initials of the command on a tinted tile.
QIcon generatedIcon(const QString& caption, int id)
{
    QStringList words = ui::plainCaption(caption).split(u' ', Qt::SkipEmptyParts);
    QString initials;
    for (const QString& w : words) {
        // SkipEmptyParts leaves no empty word, so at(0) exists. Words that begin with a sign are
        // passed over: "Zoom - All" gives "ZA".
        if (initials.size() < 2 && w.at(0).isLetterOrNumber())
            initials += w.at(0);
    }
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The hue comes from the id, so a command gets the same colour each time: id 10 gives 470 %
    // 360 = 110.
    const QColor tile = QColor::fromHsv((id * 47) % 360, 90, 225);
    p.setBrush(tile);
    p.setPen(tile.darker(140));
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
    QFont f = p.font();
    f.setPixelSize(initials.size() > 1 ? 13 : 16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 40, 70));
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, initials);
    return QIcon(pm);
}

// Event filter on a combo box: it runs before the box handles the mouse press, so the list can be
// filled before it opens. The tool is its parent, so the watcher goes when the tool does.
class ComboDropWatcher : public QObject {
public:
    ComboDropWatcher(MenuBar* bar, Tool* tool) : QObject(tool), bar_(bar), tool_(tool) {}
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // comboDrop is looked up by name at run time, so the compiler does not notice if it is
        // renamed or its parameter type changes.
        if (ev->type() == QEvent::MouseButtonPress)
            QMetaObject::invokeMethod(bar_, "comboDrop", Q_ARG(menubar::Tool*, tool_));
        // The base class returns false, which lets the press go on to the box.
        return QObject::eventFilter(obj, ev);
    }

private:
    MenuBar* bar_;
    Tool* tool_;
};

}  // namespace

// ---------------------------------------------------------------- Tool

Tool::Tool(Band* band, const ToolSpec& spec, std::shared_ptr<SharedToolState> state)
    : QObject(band)
    , band_(band)
    , name_(QString::fromUtf8(spec.name))
    , caption_(QString::fromUtf8(spec.caption))
    , tooltip_(QString::fromUtf8(spec.tooltip))
    , category_(QString::fromUtf8(spec.category))
    , subBand_(QString::fromUtf8(spec.subBand))
    , id_(spec.id)
    , kind_(spec.kind)
    , width_(spec.width)
    , text_(QString::fromUtf8(spec.text))
    , state_(std::move(state))
{
    // Without a colour, tag_ stays an unset QVariant.
    if (spec.colour != NoColour)
        tag_ = QVariant(static_cast<int>(spec.colour));
    if (tooltip_.isEmpty())
        tooltip_ = ui::plainCaption(caption_);
}

void Tool::setCaption(const QString& caption)
{
    caption_ = caption;
    if (action_)
        action_->setText(caption);
    if (label_)
        label_->setText(caption);
}

// Enabled and checked live in a state shared by the tools with the same id (see
// MenuBar::stateFor), so each placement of a command gives the same answer.
bool Tool::enabled() const { return state_->enabled; }
bool Tool::checked() const { return state_->checked; }

void Tool::setEnabled(bool enabled)
{
    state_->enabled = enabled;
    // Goes through the owner rather than calling applyState here, because the other tools with
    // this id must show the change too.
    band_->owner_->stateChanged(id_);
}

void Tool::setChecked(bool checked)
{
    state_->checked = checked;
    band_->owner_->stateChanged(id_);
}

// Visibility belongs to this one placement: unlike enabled and checked, it is not in the shared
// state, so other tools with the same id keep theirs.
void Tool::setVisible(bool visible)
{
    visible_ = visible;
    applyState();
}

QString Tool::text() const
{
    // Once there is a combo box, its line counts: the user may have typed or chosen something
    // since text_ was last set.
    return combo_ ? combo_->currentText() : text_;
}

void Tool::setText(const QString& text)
{
    text_ = text;
    // Replaces the text in the edit line and leaves the list as it is. This works because makeTool
    // makes the box editable.
    if (combo_)
        combo_->setEditText(text);
}

void Tool::addItem(const QString& item)
{
    // Items are kept in the box alone; for a tool without one the item is dropped, and items()
    // returns an empty list.
    if (combo_)
        combo_->addItem(item);
}

QStringList Tool::items() const
{
    QStringList out;
    if (combo_) {
        for (int i = 0; i < combo_->count(); ++i)
            out << combo_->itemText(i);
    }
    return out;
}

void Tool::click()
{
    // Takes the same way as a user's click: the action's triggered signal leads to toolClick
    // through the connection made in makeTool.
    if (action_)
        action_->trigger();
}

void Tool::applyState()
{
    // While a Hold is alive the change is only noted, and the last Hold to end calls this again.
    // Ten changes to a tool under one Hold so cost one update of its widgets.
    if (band_->owner_->held_ > 0) {
        statePending_ = true;
        return;
    }
    statePending_ = false;
    if (action_) {
        action_->setEnabled(state_->enabled);
        // An action becomes checkable when it is first checked and stays so; plain commands are
        // left without a check mark. This has to precede setChecked, which has no effect on an
        // action that is not checkable.
        if (state_->checked)
            action_->setCheckable(true);
        action_->setChecked(state_->checked);
        action_->setVisible(visible_);
    }
    if (combo_)
        combo_->setEnabled(state_->enabled);
}

// ---------------------------------------------------------------- Band

Band::Band(MenuBar* owner, const QString& name, const QString& caption, BandKind kind)
    : QObject(owner), owner_(owner), name_(name), caption_(caption), kind_(kind)
{
}

Band::~Band()
{
    // Menu, toolbar and dock are created with the host window as parent, not the band, so they
    // would not go with the band by themselves.
    delete menu_.data();
    delete toolBar_.data();
    delete dock_.data();
}

void Band::setCaption(const QString& caption)
{
    caption_ = caption;
    if (toolBar_)
        toolBar_->setWindowTitle(caption);
    if (dock_)
        dock_->setWindowTitle(caption);
}

void Band::setVisible(bool visible)
{
    visible_ = visible;
    // As in Tool::applyState, a change under a Hold waits. visible_ already has the new value, so
    // only the last of several changes gets shown.
    if (owner_->held_ > 0) {
        visiblePending_ = true;
        return;
    }
    showVisible();
}

void Band::showVisible()
{
    visiblePending_ = false;
    const bool visible = visible_;
    if (toolBar_)
        toolBar_->setVisible(visible);
    if (dock_)
        dock_->setVisible(visible);
    // The status bar is the host's own and no member of the band, so it is reached through the
    // host.
    if (kind_ == BandKind::StatusBar && owner_->host())
        owner_->host()->statusBar()->setVisible(visible);
}

Tool* Band::tool(const QString& name) const
{
    for (Tool* t : tools_) {
        if (t->name() == name)
            return t;
    }
    return nullptr;
}

Tool* Band::addTool(int id, const QString& name, ToolKind kind)
{
    // ToolSpec holds plain char pointers, so n has to live until makeTool returns; the Tool
    // constructor makes its own strings from them.
    const QByteArray n = name.toUtf8();
    ToolSpec spec{n.constData(), "", "", id, kind, "", 0, "", "", NoColour};
    Tool* t = owner_->makeTool(this, spec);
    addPlacement(t);
    return t;
}

void Band::addPlacement(Tool* t)
{
    tools_.push_back(t);
    // A menu that already exists gets the tool now; otherwise menu() finds it in tools_ when it
    // builds the menu.
    if (menu_) {
        if (t->kind() == ToolKind::Separator)
            menu_->addSeparator();
        else if (t->action())
            menu_->addAction(t->action());
    }
}

// Builds the menu at the first request and returns the same one afterwards, so menu changes after
// that have to be made on the existing menu, as addPlacement does.
QMenu* Band::menu()
{
    if (menu_)
        return menu_;
    menu_ = new QMenu(caption_, owner_->host());
    menu_->setObjectName(name_);
    for (Tool* t : tools_) {
        if (t->kind() == ToolKind::Separator)
            menu_->addSeparator();
        else if (t->kind() == ToolKind::WindowList) {
            QMenu* m = menu_;
            QAction* marker = m->addSeparator();
            marker->setObjectName(QStringLiteral("windowListMarker"));
            // The menu is the connection's context object and ~Band deletes it, so the lambda does
            // not outlive the band it captures.
            QObject::connect(m, &QMenu::aboutToShow, m, [this, m, marker] {
                // Rebuild the window entries after the marker each time the menu opens.
                const QList<QAction*> actions = m->actions();
                bool after = false;
                for (QAction* a : actions) {
                    if (after)
                        m->removeAction(a), a->deleteLater();
                    // Tested after the removal above, so the marker itself stays: of A, marker,
                    // W1, W2 only W1 and W2 are removed.
                    if (a == marker)
                        after = true;
                }
                if (owner_->windowListFiller_)
                    owner_->windowListFiller_(m);
            });
        } else if (t->action()) {
            menu_->addAction(t->action());
        }
    }
    return menu_;
}

void Band::popupMenu()
{
    menu()->popup(QCursor::pos());
}

void Band::followWidget(QAction* toggleView)
{
    // The band's visible state is what the user sees, whoever hid the widget.
    connect(toggleView, &QAction::toggled, this, [this](bool shown) {
        // setVisible and realise bring the widget to visible_, so an equal value is the band's own
        // doing. Only a change from elsewhere, such as the user closing the toolbar, is recorded
        // and announced.
        if (shown == visible_)
            return;
        visible_ = shown;
        emit owner_->bandShownOrHidden(this);
    });
}

void Band::hostWindow(QWidget* window)
{
    // The dock is made for the first window and used again for later ones, so its place and its
    // connection are set up once.
    if (!dock_) {
        dock_ = new QDockWidget(caption_, owner_->host());
        dock_->setObjectName(name_);
        followWidget(dock_->toggleViewAction());
        owner_->host()->addDockWidget(Qt::BottomDockWidgetArea, dock_);
    }
    dock_->setWidget(window);
    // Hosting a window does not show a hidden band: the pane follows visible_.
    dock_->setVisible(visible_);
}

void Band::realise()
{
    QMainWindow* host = owner_->host();
    if (!host)
        return;
    switch (kind_) {
    case BandKind::MenuBar:
        // Of the bands of this kind, only the one with this name fills the host's menu bar.
        if (name_ == QLatin1String("mnuMain")) {
            for (Tool* t : tools_) {
                if (t->action())
                    host->menuBar()->addAction(t->action());
            }
        }
        break;
    case BandKind::Toolbar: {
        // toolBar_ stays null for a band without tools, which is why its other users test it.
        if (tools_.empty())
            break;
        toolBar_ = new QToolBar(caption_, host);
        toolBar_->setObjectName(name_);
        toolBar_->setIconSize(QSize(20, 20));
        for (Tool* t : tools_) {
            if (t->kind() == ToolKind::Separator)
                toolBar_->addSeparator();
            else if (t->comboBox())
                toolBar_->addWidget(t->comboBox());
            else if (t->action()) {
                // The picture is set on the action itself, so a menu holding the same action can
                // show it too. An icon set earlier is kept.
                if (t->action()->icon().isNull())
                    t->action()->setIcon(generatedIcon(t->caption(), t->id()));
                toolBar_->addAction(t->action());
            }
        }
        host->addToolBar(Qt::TopToolBarArea, toolBar_);
        // The break goes in before this toolbar, which therefore starts a new row.
        if (name_ == QLatin1String("barFormat"))
            host->insertToolBarBreak(toolBar_);
        toolBar_->setVisible(visible_);
        followWidget(toolBar_->toggleViewAction());
        break;
    }
    case BandKind::StatusBar: {
        QStatusBar* sb = host->statusBar();
        for (Tool* t : tools_) {
            if (t->label()) {
                // Panes wider than 100 stretch at the left, where temporary messages can cover
                // them; a width of 100 or less puts the pane among the permanent ones at the
                // right.
                if (t->width_ > 100)
                    sb->addWidget(t->label(), 1);
                else
                    sb->addPermanentWidget(t->label());
            }
        }
        break;
    }
    case BandKind::Popup:
    case BandKind::Dock:
        break;
    }
}

// ---------------------------------------------------------------- MenuBar

MenuBar::MenuBar(QMainWindow* host) : QObject(host), host_(host) {}

// Bands are QObject children of the bar and tools are children of their bands, so Qt deletes them.
MenuBar::~MenuBar() = default;

// Holds nest by counting: with two alive, the end of the inner one takes held_ from 2 to 1 and
// shows nothing yet.
MenuBar::Hold::Hold(MenuBar& bar) : bar_(bar)
{
    ++bar_.held_;
}

MenuBar::Hold::~Hold()
{
    if (--bar_.held_ > 0)
        return;
    // A failure here leaves a tool or band as it last showed; its state is kept and shows at its next
    // change.
    try {
        // held_ is 0 by now, and has to be: with a Hold still counted, applyState would only mark
        // the tool as pending again.
        for (Band* b : bar_.bands_)
            if (b->visiblePending_)
                b->showVisible();
        for (Tool* t : bar_.allTools_)
            if (t->statePending_)
                t->applyState();
    } catch (...) {
    }
}

// Returns the state for an id, making it at the first request. Tools with the same id get the same
// object, which keeps a menu entry and a toolbar button in step.
std::shared_ptr<SharedToolState> MenuBar::stateFor(int id)
{
    auto it = states_.find(id);
    if (it == states_.end())
        it = states_.emplace(id, std::make_shared<SharedToolState>()).first;
    return it->second;
}

void MenuBar::stateChanged(int id)
{
    // Goes through all tools rather than stopping at the first match, since one id may have
    // several placements.
    for (Tool* t : allTools_) {
        if (t->id() == id)
            t->applyState();
    }
}

Tool* MenuBar::makeTool(Band* band, const ToolSpec& spec)
{
    Tool* t = new Tool(band, spec, stateFor(spec.id));
    switch (spec.kind) {
    case ToolKind::Button:
    case ToolKind::Window: {
        t->action_ = new QAction(t->caption_, band);
        t->action_->setObjectName(t->name_);
        t->action_->setToolTip(t->tooltip_);
        t->action_->setStatusTip(t->tooltip_);
        // Qt flips a checkable action before triggered is emitted, so a click on a checked tool
        // would leave it unchecked; applyState sets it back to the stored state before toolClick
        // goes out.
        connect(t->action_, &QAction::triggered, this, [this, t] {
            t->applyState();  // a check mark changes only when the command says so
            emit toolClick(t);
        });
        break;
    }
    case ToolKind::Combo: {
        t->combo_ = new QComboBox(host_);
        t->combo_->setObjectName(t->name_);
        t->combo_->setEditable(true);
        t->combo_->setToolTip(t->tooltip_);
        if (spec.width > 0)
            t->combo_->setMinimumWidth(spec.width / 2);
        t->combo_->setEditText(t->text_);
        t->combo_->installEventFilter(new ComboDropWatcher(this, t));
        // activated comes from the user's choice and not from changes made by code, so setText and
        // addItem do not cause comboSelChange.
        connect(t->combo_, &QComboBox::activated, this, [this, t] { emit comboSelChange(t); });
        break;
    }
    case ToolKind::Label: {
        t->label_ = new QLabel(t->caption_, host_);
        t->label_->setObjectName(t->name_);
        // The date pane is an indicator of the current date, not the stored text.
        if (t->name_ == QLatin1String("mnuDate"))
            t->label_->setText(QDate::currentDate().toString(Qt::ISODate));
        t->label_->setContentsMargins(4, 0, 4, 0);
        break;
    }
    // These get no action or widget; Band::menu and Band::realise go by their kind instead.
    case ToolKind::Separator:
    case ToolKind::WindowList:
        break;
    }
    allTools_.push_back(t);
    // The id's state may already have been changed through an earlier tool, so the new one takes
    // it on at once.
    t->applyState();
    return t;
}

void MenuBar::load(const std::vector<BandSpec>& bands, const std::vector<ToolSpec>& controlWideTools)
{
    // makeTool needs a band as the tools' parent. The holder is taken off bands_ again below, so
    // band() does not find it and it is not realised, but it lives on as a child of the bar;
    // tool() finds its tools through controlWide_.
    Band* holder = addBand(QStringLiteral("~controlwide"), BandKind::Popup);
    for (const ToolSpec& spec : controlWideTools)
        controlWide_.push_back(makeTool(holder, spec));
    bands_.erase(std::find(bands_.begin(), bands_.end(), holder));

    for (const BandSpec& bs : bands) {
        Band* b = new Band(this, QString::fromUtf8(bs.name), QString::fromUtf8(bs.caption), bs.kind);
        bands_.push_back(b);
        for (const ToolSpec& ts : bs.tools)
            b->tools_.push_back(makeTool(b, ts));
    }
    // Sub-menus after every band exists, so a tool may open a band stored later.
    for (Band* b : bands_) {
        for (Tool* t : b->tools_) {
            if (t->action() && !t->subBand().isEmpty()) {
                // menu() builds the sub-band's menu here, when its tools are all in place. If no
                // band has that name, the action stays without a sub-menu.
                if (Band* sub = band(t->subBand()))
                    t->action()->setMenu(sub->menu());
            }
        }
    }
    for (Band* b : bands_) {
        // Bands that no code shows stay hidden.
        if (b->kind() == BandKind::Toolbar && b->name() != QLatin1String("barStandard")
            && b->name() != QLatin1String("barFormat"))
            b->visible_ = false;
        // Comes after visible_ is settled, because realise creates the toolbar and shows or hides
        // it accordingly.
        b->realise();
    }
}

Band* MenuBar::band(const QString& name) const
{
    for (Band* b : bands_) {
        if (b->name() == name)
            return b;
    }
    return nullptr;
}

// The band starts without caption or tools and is not realised here; its menu or dock is made when
// menu() or hostWindow() is first called.
Band* MenuBar::addBand(const QString& name, BandKind kind)
{
    Band* b = new Band(this, name, QString(), kind);
    bands_.push_back(b);
    return b;
}

void MenuBar::removeBand(const QString& name)
{
    Band* b = band(name);
    if (!b)
        return;
    bands_.erase(std::find(bands_.begin(), bands_.end(), b));
    // The tools are deleted with the band, so they must leave allTools_ first; otherwise
    // stateChanged and the end of a Hold would reach deleted tools.
    for (Tool* t : b->tools_)
        allTools_.erase(std::remove(allTools_.begin(), allTools_.end(), t), allTools_.end());
    if (b->dock_) {
        // The hosted window belongs to its own owner; only the pane goes.
        if (QWidget* w = b->dock_->widget()) {
            // Without a parent the window is no longer deleted along with the dock.
            w->setParent(nullptr);
        }
    }
    delete b;
}

Tool* MenuBar::tool(const QString& name) const
{
    // Control-wide tools are searched first, so one of them wins over a band's tool of the same
    // name; among the bands, the one added first wins.
    for (Tool* t : controlWide_) {
        if (t->name() == name)
            return t;
    }
    for (Band* b : bands_) {
        if (Tool* t = b->tool(name))
            return t;
    }
    return nullptr;
}

void MenuBar::recalcLayout()
{
    if (host_)
        host_->updateGeometry();
}

void MenuBar::refresh()
{
    if (host_)
        host_->update();
}

}  // namespace menubar
