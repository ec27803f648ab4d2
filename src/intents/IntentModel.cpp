/*
 * Keeps one weak pointer to the running app's model behind a mutex and builds requests from it;
 * locking it gives a request a strong reference that lasts as long as the request.
 */
#include "intents/IntentModel.h"

#include <mutex>

namespace {

std::mutex s_modelMutex;
std::weak_ptr<IntentModel> s_model;

} // namespace

std::shared_ptr<IntentModel> runningModel()
{
    const std::lock_guard lock(s_modelMutex);
    return s_model.lock();
}

void setRunningModel(const std::weak_ptr<IntentModel> &model)
{
    const std::lock_guard lock(s_modelMutex);
    s_model = model;
}

IntentRequest IntentRequest::here()
{
    return {runningModel(), SaveContext::command(), std::nullopt};
}

IntentRequest IntentRequest::onWriter(Workspace current)
{
    return {nullptr, SaveContext::request(), std::move(current)};
}
