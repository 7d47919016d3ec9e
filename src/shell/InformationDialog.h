// The "Information" dialog of the Help menu: product information on two tab pages.
#pragma once

#include <QDialog>

namespace shell {

class Information : public QDialog {
    Q_OBJECT
public:
    explicit Information(QWidget* parent = nullptr);
    ~Information() override;
};

}  // namespace shell
