// The UI toolkit: one include for screens.
//
// Guide
// -----
// Elements are components on GameObjects, so a screen is a template object registered with
// engine::Resources under a path, instantiated, and its parts found by child names
// (obj->Find("Info/LoadingBar/Fill")). Code subscribes to events after instantiation.
//
//  * Canvas (engine/ui/RectTransform.h): the root of a UI tree. Layout happens at
//    referenceResolution (1280x720 by default) and is scaled to the window / output pixels.
//    ui::CreateCanvasObject("PanelMain") gives a root with a Canvas and a stretched rect.
//    A screen opened under an existing UI node needs no Canvas of its own.
//  * RectTransform: anchorMin/anchorMax/pivot/sizeDelta; the anchored position is
//    transform.localPosition (x, y), y up, canvas units; transform.localScale scales around
//    the pivot. rt->SetSize({w, h}) sets the resolved size; rt->Stretch() fills the parent;
//    rt->SetAnchor({0.5f, 1}) pins anchors and pivot to the top centre.
//    ui::CreateUIObject("Name", parent, {w, h}) makes a child with a rect.
//    rt->ScreenRect() is the drawn rectangle in screen pixels (y down).
//    Item i of a vertical list under a top-anchored content with pivot (0.5, 1) sits at
//    localPosition (0, -(h * 0.5 + i * (h + spacing))) when the item pivot is its centre.
//  * Image (Graphic.h): color (tint), sprite (null: plain rectangle), type Simple / Sliced /
//    Filled, fillMethod + fillOrigin + fillAmount for bars and radial timers.
//  * Sprites (Sprite.h): made in code, e.g. ui::sprites::RoundedRect("UI/Card", 64, 64, 16),
//    registered by name (ui::sprites::Get("UI/Panel")); borderLeft.. mark the nine-slice.
//  * Text (Graphic.h): UTF-8 text, fontSize, bold, alignment, wrap/overflow, language tag
//    ("zh-Hans", "ja"...) choosing the font face (engine/Font.h), shadow and outline.
//  * Button (Button.h): onClick, onPress, onRelease, onLeave, onEnter listener lists:
//        obj->GetComponent<ui::Button>()->onClick.AddListener([this] { OnClickHomeEvent(); });
//    Press inside -> onPress; sliding off while held -> onLeave (back on -> onEnter); the
//    release goes to the pressed button wherever the pointer is -> onRelease, plus onClick
//    only when released over it. interactable = false turns it off. Toggle: a switch.
//  * CanvasGroup (RectTransform.h): alpha fades a subtree; interactable/blocksRaycasts turn
//    its input off. RectMask clips children (scroll viewports).
//  * ScrollRect (ScrollRect.h): this object > "Viewport" (RectMask) > "Viewport/Content".
//    Drag or wheel scrolls; drags starting on buttons inside still scroll (the button then
//    gets no click). OnBeginDrag/OnDrag/OnEndDrag/OnScroll are public for proxies.
//  * Navigation (UISystem.h): UISystem::Instance().SetSelected(obj) shows a highlight and
//    lets arrows move between navigable Selectables and confirm (key 10) press them.
//  * Tweens: engine/core/Tween.h (move, scale, sequences); colour and fades of graphics and
//    canvas groups: ui::ColorTo and ui::Fade (Tweens.h).
//  * Pointer coordinates are screen pixels, top-left origin. UISystem::ScreenCenterOf(obj)
//    gives the tap point of an element; UISystem::Instance().Dispatch(event) routes one event
//    now (tests). Without a window the screen is 1280x720, so canvas units == pixels.
#pragma once
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Events.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UISystem.h"
