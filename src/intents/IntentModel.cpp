#include "intents/IntentModel.h"

#include <mutex>
#include <thread>

namespace {

std::mutex s_modelMutex;
std::weak_ptr<IntentModel> s_model;
// The one request that acts on the files, and its thread (the app's writer). Not a thread_local:
// the app is a module opened at run time, and the leak checker misreads such a module's
// thread-local blocks.
const Workspace *s_filesOnly = nullptr;
std::thread::id s_filesOnlyThread;

} // namespace

std::shared_ptr<IntentModel> runningModel()
{
    const std::lock_guard lock(s_modelMutex);
    if (s_filesOnly && s_filesOnlyThread == std::this_thread::get_id())
        return {};
    return s_model.lock();
}

void setRunningModel(const std::weak_ptr<IntentModel> &model)
{
    const std::lock_guard lock(s_modelMutex);
    s_model = model;
}

FilesOnlyRequest::FilesOnlyRequest(Workspace current)
    : m_current(std::move(current))
{
    const std::lock_guard lock(s_modelMutex);
    s_filesOnly = &m_current;
    s_filesOnlyThread = std::this_thread::get_id();
}

FilesOnlyRequest::~FilesOnlyRequest()
{
    const std::lock_guard lock(s_modelMutex);
    s_filesOnly = nullptr;
    s_filesOnlyThread = {};
}

const Workspace *FilesOnlyRequest::current()
{
    const std::lock_guard lock(s_modelMutex);
    return s_filesOnlyThread == std::this_thread::get_id() ? s_filesOnly : nullptr;
}
