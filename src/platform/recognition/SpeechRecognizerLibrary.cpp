#include "platform/recognition/SpeechRecognizerLibrary.h"

#include "platform/AppLibrary.h"
#include "platform/recognition/SpeechRecognizer.h"

void SpeechRecognizerLibrary::install()
{
    setSpeechRecognizerFactory([](const QString &language) -> std::unique_ptr<SpeechRecognizer> {
        using Make = SpeechRecognizer *(*)(const QString &);
        // Opened once; a library that cannot be loaded is named in the log the first time.
        static const auto make = reinterpret_cast<Make>(
            AppLibrary::entry(AppLibrary::speechRecognitionFileName, AppLibrary::speechRecognizerSymbol));
        return std::unique_ptr<SpeechRecognizer>(make ? make(language) : nullptr);
    });
}
