// The colour popup ChartColor: 48 palette buttons and "The others..." below a colour swatch.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QFrame;
class QPushButton;

namespace chartprops {

// Shown modally by a swatch click; a palette click or a confirmed colour of the colour dialog goes
// through apply(target, colour) and closes the popup. A cancelled colour dialog leaves it open.
class ChartColor : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* FormName = "ChartColor";
    using Apply = std::function<void(int target, quint32 colour)>;

    // target: the ColorTarget code of the swatch clicked last (nothing before the first click);
    // initial: the colour the colour dialog starts from.
    ChartColor(QWidget* parent, std::optional<int> target, quint32 initial, Apply apply);

    QPushButton* Color1(int index) const { return color1_.at(std::size_t(index)); }
    QPushButton* OtherColor() const { return other_; }

    void Color1_Click(int index);
    void OtherColor_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColour(quint32 colour);
    std::optional<int> target_;
    quint32 initial_;
    Apply apply_;
    QFrame* frame_;
    std::array<QPushButton*, 48> color1_ {};
    QPushButton* other_;
};

} // namespace chartprops
