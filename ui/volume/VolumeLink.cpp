#include "ui/volume/VolumeLink.h"

#include "platform/sound/OutputVolumeWatch.h"
#include "platform/sound/WaveOutVolume.h"

VolumeLink::VolumeLink(QObject* parent) : QObject(parent) {}

void VolumeLink::write(quint32 word)
{
    {
        std::lock_guard lock(mutex_);
        const bool queued = pending_.has_value();
        pending_ = word;
        if (queued)
            return; // the write already on its way takes the new word
    }
    ++outstanding_;
    thread_.post([this] {
        quint32 latest = 0;
        {
            std::lock_guard lock(mutex_);
            latest = *pending_;
            pending_.reset();
        }
        // A volume that cannot be set leaves the output as it is; the slider shows what the
        // user chose.
        (void)waveOutSetVolume(latest);
        --outstanding_;
    });
}

void VolumeLink::read(std::function<void(quint32 word)> apply)
{
    ++outstanding_;
    thread_.post([this, apply = std::move(apply)] {
        quint32 word = 0;
        const bool read = waveOutGetVolume(word);
        QMetaObject::invokeMethod(
            this,
            [this, apply, read, word] {
                if (read)
                    apply(word);
                --outstanding_;
            },
            Qt::QueuedConnection);
    });
}

void VolumeLink::follow(std::function<void(quint32 word)> apply)
{
    auto* watch = new OutputVolumeWatch(this);
    connect(watch, &OutputVolumeWatch::volumeChanged, this, std::move(apply));
    watch->start();
}
