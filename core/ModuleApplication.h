// The module's application object: what the module keeps about the process it lives in (the host's
// window handle, the current company code in its tag, the request to terminate).
//
// Rules of use: one per loaded module (instance()). It never creates a QApplication when one exists: the
// host and the module share the host's. ensureQtApplication() creates one only for a host that has none.
// terminate() posts the quit request on the UI thread and returns at once, so that a caller in the middle
// of an event handler finishes it before the loop ends.
#pragma once

#include <QtGlobal>

class ModuleApplication {
public:
    //! The module's application object.
    static ModuleApplication& instance();

    //! The host's window handle given to PFormCreate (0 until then).
    quint32 handle() const { return handle_; }
    //! Sets the host's window handle.
    void setHandle(quint32 handle) { handle_ = handle; }
    //! The tag: the current company code, read by the module's datasets and tools.
    int tag() const { return tag_; }
    //! Sets the tag (the current company code).
    void setTag(int tag) { tag_ = tag; }
    //! Asks the application to terminate: posts the quit request on the UI thread.
    void terminate();
    //! True once terminate() was called (until reset()).
    bool terminateRequested() const { return terminateRequested_; }
    //! Creates a QApplication when the process has none (a host without Qt); otherwise does nothing.
    static void ensureQtApplication();
    //! Back to the state of a fresh module.
    void reset();

private:
    quint32 handle_ = 0;
    int tag_ = 0;
    bool terminateRequested_ = false;
};
