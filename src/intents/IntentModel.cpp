#include "intents/IntentModel.h"

#include <mutex>

namespace {

std::mutex s_modelMutex;
std::weak_ptr<IntentModel> s_model;
thread_local const Workspace *t_filesOnly = nullptr;

} // namespace

std::shared_ptr<IntentModel> runningModel()
{
    if (t_filesOnly)
        return {};
    const std::lock_guard lock(s_modelMutex);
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
    t_filesOnly = &m_current;
}

FilesOnlyRequest::~FilesOnlyRequest()
{
    t_filesOnly = nullptr;
}

const Workspace *FilesOnlyRequest::current()
{
    return t_filesOnly;
}
