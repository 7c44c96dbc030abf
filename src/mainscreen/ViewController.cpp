#include "ViewController.h"

#include "platform/Sound.h"

namespace lumino {

QColor accentBlue()
{
    return QColor::fromRgbF(0.0f, 122.0f / 255.0f, 1.0f, 1.0f);
}

ViewController::ViewController(platform::Platform& platform, QObject* parent)
    : platform::ViewControllerBase(platform.screens, parent),
      platform_(platform),
      lines_{{
          SignLine(signLineConfig(Line::One), {platform.runLoop, platform.settings, platform.device, model_},
                   {[this] { endOfPass(Line::One); }, [this] { storeColors(); }}),
          SignLine(signLineConfig(Line::Two), {platform.runLoop, platform.settings, platform.device, model_},
                   {[this] { endOfPass(Line::Two); }, [this] { storeColors(); }}),
      }},
      displayMode_({platform.runLoop, platform.device, platform.alerts, platform.fullScreen, model_}, lines_[0],
                   lines_[1], {[this] { setDirection(); }, [this] { storeColors(); }}),
      signScreenChoice_({platform.settings, platform.fullScreen}),
      library_({platform.files, platform.log, platform.runLoop, platform.alerts}, {[this] { showChosenMessage(); }}),
      share_({platform.runLoop, platform.files, platform.alerts, platform.screens, platform.application, platform.mail,
              platform.pasteboard, platform.social, *this},
             lines_[0], lines_[1], {[this]() -> std::optional<Line> {
                 if (l1)
                     return Line::One;
                 if (l2)
                     return Line::Two;
                 return std::nullopt;
             }}),
      rateButton_({platform.alerts, platform.application, platform.settings})
{
}

ViewController::~ViewController() = default;

void ViewController::outletsConnected()
{
    attachParts();
}

void ViewController::attachParts()
{
    line(Line::One).attach({subScrollingLabel, scrollingLabel, sliderColorText, textSpeed});
    line(Line::Two).attach({subScrollingLabel2, scrollingLabel2, sliderColorText2, textSpeed2});
    displayMode_.attach({view, vibratelabel, looplabel, l1Button, l2Button, logolabel, logorlabel, groupView, loop,
                         vibrate, TBDisplayed, displayButton_, gbi, buttonSMS, tableView, infoButton, touchButton_,
                         matrix, mininet, miniroundnet, net, roundnet});
    signScreenChoice_.attach({signScreen, signScreenLabel});
    library_.attach({tableView, TBDisplayed, view});
    share_.attach({TBDisplayed, image});
    rateButton_.attach(rateButton);
}

void ViewController::setLeftToRightLanguage(bool right)
{
    leftToRightLanguage = right;
    for (SignLine& l : lines_)
        l.setMovingRight(right);
}

SignLine* ViewController::selectedLine()
{
    if (l1)
        return &line(Line::One);
    if (l2)
        return &line(Line::Two);
    return nullptr;
}

} // namespace lumino
