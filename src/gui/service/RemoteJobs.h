#pragma once
// How a service window runs a job on a remote modem: the window that hosts the rooms shows its
// progress window ("Передача") over owner while the job runs on the link worker, and closes it when the
// job has ended; the job's result is then delivered on the UI thread as any job's. Without one the job is
// simply posted to the worker.

#include <QWidget>
#include <functional>

#include "gui/link/LinkWorker.h"

namespace tavik::gui {

using RemoteJobRunner = std::function<void(QWidget* owner, LinkWorker::Task task)>;

// Posts the job as an operator's job, with no progress window.
inline RemoteJobRunner PlainRemoteJobs(LinkWorker& worker) {
    return [&worker](QWidget*, LinkWorker::Task task) { worker.PostTask(std::move(task)); };
}

}  // namespace tavik::gui
