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
                   {subScrollingLabel, scrollingLabel, sliderColorText, textSpeed}, leftToRightLanguage,
                   {[this] { endOfPass(Line::One); }, [this] { storeColors(); }}),
          SignLine(signLineConfig(Line::Two), {platform.runLoop, platform.settings, platform.device, model_},
                   {subScrollingLabel2, scrollingLabel2, sliderColorText2, textSpeed2}, leftToRightLanguage,
                   {[this] { endOfPass(Line::Two); }, [this] { storeColors(); }}),
      }},
      displayMode_({platform.runLoop, platform.device, platform.alerts, platform.fullScreen, model_},
                   {view, vibratelabel, looplabel, l1Button, l2Button, logolabel, logorlabel, groupView, loop, vibrate,
                    TBDisplayed, displayButton_, gbi, buttonSMS, tableView, infoButton, touchButton_, matrix, mininet,
                    miniroundnet, net, roundnet},
                   lines_[0], lines_[1], deviceKind, {[this] { setDirection(); }, [this] { storeColors(); }}),
      signScreenChoice_({platform.settings, platform.fullScreen}, {signScreen, signScreenLabel}),
      library_({platform.files, platform.log, platform.runLoop, platform.alerts}, {tableView, TBDisplayed, view}, firstrun,
               {[this] { showChosenMessage(); }}),
      share_({platform.runLoop, platform.files, platform.alerts, platform.screens, platform.application, platform.mail,
              platform.pasteboard, platform.social, *this, *this, *this},
             {TBDisplayed, image}, lines_[0], lines_[1], l1, l2),
      rateButton_({platform.alerts, platform.application, platform.settings, *this}, rateButton)
{
}

ViewController::~ViewController() = default;

SignLine* ViewController::selectedLine()
{
    if (l1)
        return &line(Line::One);
    if (l2)
        return &line(Line::Two);
    return nullptr;
}

} // namespace lumino
