// What the form definitions are written with: a control placed on its parent with its name, bounds
// and caption, and a form's member handler as an event.
#pragma once
#include <string>

#include "platform/vcl/Controls.h"

template <class Form> TNotifyEvent On(Form* form, void (Form::*handler)(TObject*)) {
    return [form, handler](TObject* Sender) { (form->*handler)(Sender); };
}

// Created owned by the form, so it takes its place in the form's component order.
template <class T>
T* Add(TComponent* form, TWinControl* parent, const std::string& name, int left, int top, int width, int height,
       const std::string& caption = {}) {
    auto* c = new T(form);
    c->SetName(name);
    c->SetBounds(left, top, width, height);
    if (!caption.empty()) c->SetCaption(caption);
    c->SetParent(parent);
    return c;
}
