#pragma once
// The start-up's sending of the due reports, kept off the user's way: start() returns at once;
// once the event loop runs again (the main window is shown by then) the due reports are read and
// their statements run on this thread, the mail conversations run on a worker thread of the
// global pool (each bounded by the sender's connect and conversation time-outs), and the final
// update runs back on this thread. The user sees nothing of it (no wait window, no box); failures
// go to the error log.
// Each stage works on a temporary connection of its own, cloned from `connection` now, so the
// window's connection may be switched or closed meanwhile.
//
// When `context` is destroyed before a stage begins, the stages left are dropped (a report
// already mailed is then not marked and goes again next time). `done` runs on this thread after
// the final update, with what the run did; a failure to reach the database ends the run there,
// logged like the others.

#include "src/integrations/emailreportsender.h"

#include <QObject>
#include <functional>

namespace varnelo::integrations {

class ScheduledReports {
public:
    static void start(const db::TInfoIBDatabase& connection, int group, QObject* context,
                      EmailReportOptions options = {},
                      std::function<void(const EmailReportsSummary&)> done = {});
};

} // namespace varnelo::integrations
