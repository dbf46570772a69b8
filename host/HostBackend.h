// What a host does with the calls the system makes: the Java activity, the desktop
// window, a session log or a test's recorder.
#pragma once

#include "host/HostCall.h"

namespace host {

class HostBackend {
public:
    virtual ~HostBackend() = default;

    // The arguments already match the descriptor. A host without the method does nothing.
    virtual void callVoid(const HostCall& call) = 0;
    // False when the host has no such method or the call failed.
    virtual bool callBool(const HostCall& call) = 0;
};

} // namespace host
