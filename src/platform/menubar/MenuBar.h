// Named bands and tools over QMenuBar, QToolBar, QMenu and QStatusBar, with one tool-click signal.
#pragma once

#include "platform/menubar/MenuBarTypes.h"

#include <QDockWidget>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QMenu;
class QWidget;

namespace menubar {

class Band;
class MenuBar;

// State shared by every placement with one tool identifier.
struct SharedToolState {
    bool enabled = true;
    bool checked = false;
};

// One placement of a tool in a band.
class Tool : public QObject {
    Q_OBJECT
public:
    QString name() const { return name_; }
    QString category() const { return category_; }
    int id() const { return id_; }
    ToolKind kind() const { return kind_; }
    QString subBand() const { return subBand_; }
    Band* band() const { return band_; }

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QString tooltip() const { return tooltip_; }

    // Enabled and Checked are shared by all placements with this tool's identifier.
    bool enabled() const;
    void setEnabled(bool enabled);
    bool checked() const;
    void setChecked(bool checked);
    bool visible() const { return visible_; }
    void setVisible(bool visible);

    // Combo tools: the shown text and the list entries.
    QString text() const;
    void setText(const QString& text);
    void addItem(const QString& item);
    QStringList items() const;

    // The per-tool value (colour tools: 32-bit colour); invalid when the tool carries none.
    QVariant tagVariant() const { return tag_; }
    void setTagVariant(const QVariant& v) { tag_ = v; }

    // The action shown for this placement (null for separators and labels).
    QAction* action() const { return action_; }
    QComboBox* comboBox() const { return combo_; }
    QLabel* label() const { return label_; }

    // Clicks the tool as the user would: nothing happens while it is disabled.
    void click();

private:
    friend class Band;
    friend class MenuBar;
    Tool(Band* band, const ToolSpec& spec, std::shared_ptr<SharedToolState> state);
    void applyState();

    Band* band_;
    QString name_, caption_, tooltip_, category_, subBand_;
    int id_;
    ToolKind kind_;
    int width_;
    QString text_;
    QVariant tag_;
    bool visible_ = true;
    bool statePending_ = false; // changed while the bar held its updates
    std::shared_ptr<SharedToolState> state_;
    QAction* action_ = nullptr;
    QComboBox* combo_ = nullptr;
    QLabel* label_ = nullptr;
};

class Band : public QObject {
    Q_OBJECT
public:
    QString name() const { return name_; }
    BandKind kind() const { return kind_; }
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    int flags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }

    // Tool of this band by name; null when the band has none of that name.
    Tool* tool(const QString& name) const;
    const std::vector<Tool*>& tools() const { return tools_; }
    Tool* addTool(int id, const QString& name, ToolKind kind = ToolKind::Button);

    // Opens the band as a context menu at the given global position (the mouse position by default).
    void popupMenu();
    QMenu* menu();
    QToolBar* toolBar() const { return toolBar_; }
    QDockWidget* dock() const { return dock_; }
    // Dock bands: the window the band hosts.
    void hostWindow(QWidget* window);

private:
    friend class MenuBar;
    friend class Tool;
    Band(MenuBar* owner, const QString& name, const QString& caption, BandKind kind);
    ~Band() override;
    void realise();
    void addPlacement(Tool* tool);
    void followWidget(QAction* toggleView);
    void showVisible();

    MenuBar* owner_;
    QString name_, caption_;
    BandKind kind_;
    bool visible_ = true;
    bool visiblePending_ = false; // changed while the bar held its updates
    int flags_ = 0;
    std::vector<Tool*> tools_;
    QPointer<QMenu> menu_;
    QPointer<QToolBar> toolBar_;
    QPointer<QDockWidget> dock_;
};

class MenuBar : public QObject {
    Q_OBJECT
public:
    explicit MenuBar(QMainWindow* host);
    ~MenuBar() override;

    // Builds every band and tool of the layout; control-wide tools are kept apart from the bands.
    void load(const std::vector<BandSpec>& bands, const std::vector<ToolSpec>& controlWideTools);

    Band* band(const QString& name) const;
    Band* addBand(const QString& name, BandKind kind);
    void removeBand(const QString& name);
    const std::vector<Band*>& bands() const { return bands_; }

    // Tool by name over all tools: the control-wide ones first, then the first placement in band order.
    Tool* tool(const QString& name) const;

    void recalcLayout();
    void refresh();

    QMainWindow* host() const { return host_; }

    // Holds what the tools' states and the bands' visibility show while many changes come in a row (a
    // project's windows activated in turn, each setting the commands its kind allows): the states and
    // visibility read as set at once, and the screen shows the last of each when the last hold ends.
    // Each change shown lays out the menu bar or the tool bars again.
    class Hold {
    public:
        explicit Hold(MenuBar& bar);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        MenuBar& bar_;
    };

    // Fills the window list of the Windows menu when it opens.
    void setWindowListFiller(std::function<void(QMenu*)> filler) { windowListFiller_ = std::move(filler); }

signals:
    void toolClick(menubar::Tool* tool);
    void comboDrop(menubar::Tool* tool);
    void comboSelChange(menubar::Tool* tool);
    // A toolbar or dock band was shown or hidden by Qt's own toolbar menu or the dock's close box.
    void bandShownOrHidden(menubar::Band* band);

private:
    friend class Band;
    friend class Tool;
    std::shared_ptr<SharedToolState> stateFor(int id);
    void stateChanged(int id);
    Tool* makeTool(Band* band, const ToolSpec& spec);

    QMainWindow* host_;
    std::vector<Band*> bands_;
    std::vector<Tool*> controlWide_;
    std::map<int, std::shared_ptr<SharedToolState>> states_;
    std::vector<Tool*> allTools_;
    std::function<void(QMenu*)> windowListFiller_;
    int held_ = 0;
};

}  // namespace menubar
