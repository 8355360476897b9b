// The interface's data files: a language file and a scene document.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "engine/GameObject.h"
#include "ui/LocalizationAssistant.h"
#include "ui/UISceneReader.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(SceneDocument) {
    Fuzz::FuzzWorld world;
    Engine::GameObject* root = Engine::GameObject::Create("root");
    root->SetActive(false);
    (void)UI::UISceneReader::ReadDocument(std::string(Fuzz::AsText(data, size)), "fuzz.xml", root);
}
