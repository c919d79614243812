#pragma once
// The Internet Address dialog over the rules of InternetAddressForm. Its controls carry these
// object names: for each of the eight rows n from 0 (in the order of kInternetAddressLabels) the
// check box "checkN", whose text is the row's label, and the entry field "fieldN" beside it; the
// buttons "ok", "cancel" and "help". It starts cleared; OK and Cancel both close it, and nothing
// entered is kept. Typed texts are code page 437; a character outside it is refused.

#include "writer/SendMessage.h"

#include "program/ui/GuardedDialog.h"

namespace iw {

struct Program;

class InternetAddressDialog final : public GuardedDialog {
    Q_OBJECT
public:
    InternetAddressDialog(Program& program, InternetAddressForm& form, QWidget* parent = nullptr);

    const InternetAddressForm& form() const { return form_; }

private:
    InternetAddressForm& form_;
};

} // namespace iw
