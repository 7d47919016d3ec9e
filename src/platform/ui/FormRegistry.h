// The collection of loaded forms: every window and dialog that is loaded, shown or not, with a handle.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

namespace ui {

struct LoadedForm {
    QPointer<QObject> form;
    QString formName;
    int handle;
};

class FormRegistry {
public:
    static FormRegistry& instance();

    // Loads a form: it counts until unload() or its destruction. Returns its window handle.
    int load(QObject* form, const QString& formName);
    void unload(QObject* form);
    bool isLoaded(QObject* form) const;

    int count() const;
    int handleOf(QObject* form) const;
    QObject* find(int handle) const;
    QString formNameOf(QObject* form) const;
    std::vector<LoadedForm> forms() const;
    // Loaded forms with that form name, oldest first.
    std::vector<QObject*> formsNamed(const QString& formName) const;

    // Forgets every form (a test starts from a fresh program).
    void reset();

private:
    void prune() const;
    mutable std::vector<LoadedForm> forms_;
    int nextHandle_ = 1000;
};

}  // namespace ui
