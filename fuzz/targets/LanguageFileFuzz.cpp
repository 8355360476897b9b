// The interface's data files: a language file and a scene document.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "engine/GameObject.h"
#include "ui/LocalizationAssistant.h"
#include "ui/UISceneReader.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(LanguageFile) {
    Fuzz::FuzzWorld world;
    (void)UI::LocalizationAssistant::ParsePhrases(std::string(Fuzz::AsText(data, size)), "fuzz.xml");
}
