#include "platform/sound/PulseSourceList.h"

#include <pulse/pulseaudio.h>

namespace
{
using namespace std::chrono_literals;

// How long the server may take to answer the connection.
constexpr auto ConnectLimit = 2000ms;
} // namespace

PulseSourceList::PulseSourceList(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<QList<SoundInput>>();
}

PulseSourceList::~PulseSourceList()
{
    if (!connection_)
        return;
    PulseConnection::Lock lock(*connection_);
    connection_->disconnect(); // no callback of ours runs after this
}

void PulseSourceList::start()
{
    if (connection_)
        return;
    connection_ = std::make_unique<PulseConnection>();
    // Without a server there is nothing to list: the menu offers what needs no device.
    connection_->connectInBackground(ConnectLimit, [this](const QString& error) {
        if (error.isEmpty())
            connected();
    });
}

void PulseSourceList::connected()
{
    pa_context* context = connection_->context();
    connection_->onBroken([this] { emit inputsChanged(listed_ = {}); });
    pa_context_set_subscribe_callback(
        context,
        [](pa_context*, pa_subscription_event_type_t, quint32, void* self) {
            static_cast<PulseSourceList*>(self)->refresh(); // an input came, went or changed
        },
        this);
    if (pa_operation* operation =
            pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr))
        pa_operation_unref(operation);
    refresh();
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
        pa_context_get_source_info_list(connection_->context(), &PulseSourceList::onSource, this);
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
