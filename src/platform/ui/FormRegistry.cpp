// Loaded forms: their count decides the closing questions and the last-window reset.
#include "platform/ui/FormRegistry.h"

#include <algorithm>

namespace ui {

FormRegistry& FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

// Drops entries whose QPointer went null because the form was destroyed without unload(). The
// lookups call it before they read, so it is const and works on the mutable forms_. The remaining
// entries keep their load order, which formsNamed() relies on.
void FormRegistry::prune() const
{
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [](const LoadedForm& f) { return f.form.isNull(); }),
                 forms_.end());
}

// Loading a form twice adds no second entry: the first handle comes back and the first name stays,
// even when formName differs.
int FormRegistry::load(QObject* form, const QString& formName)
{
    prune();
    for (const LoadedForm& f : forms_) {
        if (f.form == form)
            return f.handle;
    }
    // Handles are not given out again, and reset() leaves the counter alone: after 1000 and 1001
    // and a reset, the next form gets 1002.
    const int handle = nextHandle_++;
    forms_.push_back({form, formName, handle});
    return handle;
}

void FormRegistry::unload(QObject* form)
{
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                                [form](const LoadedForm& f) { return f.form.isNull() || f.form == form; }),
                 forms_.end());
}

bool FormRegistry::isLoaded(QObject* form) const
{
    return handleOf(form) != 0;
}

int FormRegistry::count() const
{
    prune();
    return static_cast<int>(forms_.size());
}

int FormRegistry::handleOf(QObject* form) const
{
    prune();
    for (const LoadedForm& f : forms_) {
        if (f.form == form)
            return f.handle;
    }
    // Handles start at 1000, so 0 is free to mean "not loaded", which isLoaded() tests. A null
    // form also ends here, as pruning left no null entry to match.
    return 0;
}

QObject* FormRegistry::find(int handle) const
{
    prune();
    for (const LoadedForm& f : forms_) {
        if (f.handle == handle)
            return f.form;
    }
    return nullptr;
}

QString FormRegistry::formNameOf(QObject* form) const
{
    prune();
    for (const LoadedForm& f : forms_) {
        if (f.form == form)
            return f.formName;
    }
    return {};
}

std::vector<LoadedForm> FormRegistry::forms() const
{
    prune();
    return forms_;
}

std::vector<QObject*> FormRegistry::formsNamed(const QString& formName) const
{
    prune();
    std::vector<QObject*> out;
    for (const LoadedForm& f : forms_) {
        if (f.formName == formName)
            out.push_back(f.form);
    }
    return out;
}

void FormRegistry::reset()
{
    forms_.clear();
}

}  // namespace ui
