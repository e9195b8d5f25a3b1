#include "platform/sound/PulseSourceList.h"

#include <pulse/pulseaudio.h>

PulseSourceList::PulseSourceList(QObject* parent)
    : QObject(parent),
      connection_([this](pa_context* context, bool returned) { connected(context, returned); },
                  [this] { emit inputsChanged(listed_ = {}); })
{
    qRegisterMetaType<QList<SoundInput>>();
}

PulseSourceList::~PulseSourceList() = default;

// Without a server there is nothing to list: the menu offers what needs no device until one
// answers.
void PulseSourceList::start()
{
    connection_.start();
}

void PulseSourceList::connected(pa_context* context, bool returned)
{
    context_ = context;
    pa_context_set_subscribe_callback(
        context,
        [](pa_context*, pa_subscription_event_type_t, quint32, void* self) {
            static_cast<PulseSourceList*>(self)->refresh(); // an input came, went or changed
        },
        this);
    if (pa_operation* operation =
            pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr))
        pa_operation_unref(operation);
    refreshing_ = false; // a listing under way ended with the connection it ran on
    changedMeanwhile_ = false;
    refresh();
    if (returned)
        emit serverReturned();
}

// One listing at a time; changes while it runs call for one more after it.
void PulseSourceList::refresh()
{
    if (refreshing_) {
        changedMeanwhile_ = true;
        return;
    }
    gathering_.clear();
    pa_operation* operation =
        pa_context_get_source_info_list(context_, &PulseSourceList::onSource, this);
    if (!operation)
        return;
    refreshing_ = true;
    pa_operation_unref(operation);
}

void PulseSourceList::onSource(pa_context*, const pa_source_info* info, int eol, void* self)
{
    auto* me = static_cast<PulseSourceList*>(self);
    if (eol == 0 && info) {
        if (info->monitor_of_sink == PA_INVALID_INDEX)
            me->gathering_.append(
                {QString::fromUtf8(info->name),
                 QString::fromUtf8(info->description ? info->description : info->name)});
        return;
    }
    me->refreshing_ = false;
    // Most changes of a source (it starts or stops running, its volume) leave the list as it
    // was: the window hears of those not at all.
    if (eol > 0 && me->gathering_ != me->listed_) {
        me->listed_ = me->gathering_;
        emit me->inputsChanged(me->listed_);
    }
    if (std::exchange(me->changedMeanwhile_, false))
        me->refresh();
}
