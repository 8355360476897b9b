#pragma once
// Reads the interface from scene data (content/ui): "Scene" names the localization and audio
// settings, the pages and the panel files; each panel file is one object tree with its components.
// A document that does not parse, an unknown element or a bad value stops the load with a message
// naming the file, the object and the problem.
//
// Object elements: <object name position="x,y" scale="s|x,y" rotation active="false" tag="...">
// Components: sprite, text, panel, clip, animation, button, back, scroll, scorecounter, scorebar,
// notch, barstar, scorestar, memorystars, languageselector, sound, line, tag (see ReadComponent).

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace pugi {
class xml_node;
}

namespace Kestrov::Engine {
class GameObject;
class Resources;
struct AnimationClip;
}  // namespace Kestrov::Engine

namespace Kestrov::UI {

class UISceneReader {
public:
    // Builds the interface under `root` (which should be inactive while it is built, so every
    // component wakes with its values in place): the localization, audio and page components on the
    // root, the panels as its children. Returns the panel names in order.
    static Engine::Result<std::vector<std::string>> LoadScene(const Engine::Resources& resources,
                                                              Engine::GameObject* root);
    // One object tree from the text of a document (an <object> root element).
    static Engine::Result<Engine::GameObject*> ReadDocument(const std::string& text,
                                                            const std::string& fileName,
                                                            Engine::GameObject* parent);
    // A named clip shape: "fade-in", "fade-out", "pop-in", "pop-out", "slide-in", "slide-out", "pulse".
    static Engine::Result<Engine::AnimationClip> Preset(const std::string& preset, const std::string& name,
                                                        float length);
    // Every language key the scene data under `root` asks for (text elements with a key).
    static std::vector<std::string> CollectKeys(Engine::GameObject* root);
};

}  // namespace Kestrov::UI
