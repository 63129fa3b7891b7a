#include "app/CompositionRoot.h"

#include "app/SpeechHintsDebounce.h"
#include "dictation/Recorder.h"
#include "store/LibraryStore.h"

#include <QPointer>

namespace cantomelle {

void CompositionRoot::buildSpeechHints()
{
    // The list a dictation's start asks for, so that the decoder is prepared with what it uses.
    auto hints = [recorder = QPointer<Recorder>(m_recorder.get())] {
        return recorder ? recorder->recognitionHints(100) : QStringList();
    };
    auto prepare = [prepareHints = m_platform.prepareSpeechHints](QStringList list) {
        if (prepareHints)
            prepareHints(std::move(list));
    };
    m_speechHints = std::make_unique<SpeechHintsDebounce>(std::move(hints), std::move(prepare));
    QObject::connect(m_store.get(), &LibraryStore::changed, m_speechHints.get(),
        [debounce = m_speechHints.get()] { debounce->libraryChanged(); });
}

} // namespace cantomelle
