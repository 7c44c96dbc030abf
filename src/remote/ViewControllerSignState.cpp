#include "ViewControllerSignState.h"

#include "mainscreen/ViewController.h"

namespace lumino {

MessageRequest ViewControllerSignState::currentState() const
{
    MessageRequest s;
    s.text = vc_.subScrollingLabel ? vc_.subScrollingLabel->text() : QString();
    s.text2 = vc_.subScrollingLabel2 ? vc_.subScrollingLabel2->text() : QString();
    s.hue = vc_.sliderColorText ? vc_.sliderColorText->value() : MessageRequest::kMinimumHue;
    s.hue2 = vc_.sliderColorText2 ? vc_.sliderColorText2->value() : MessageRequest::kMinimumHue;
    s.speed = vc_.textSpeed ? vc_.textSpeed->value() : MessageRequest::kMinimumSpeed;
    s.speed2 = vc_.textSpeed2 ? vc_.textSpeed2->value() : MessageRequest::kMinimumSpeed;
    s.grid = vc_.matrix ? vc_.matrix->selectedSegmentIndex() : MessageRequest::kMinimumGrid;
    s.loop = vc_.loop && vc_.loop->isOn();
    s.beep = vc_.vibrate && vc_.vibrate->isOn();
    if (vc_.vibratelabel)
        s.beepLabel = vc_.vibratelabel->text();
    s.show = vc_.touchButton_ && !vc_.touchButton_->isHidden();
    return s;
}

void ViewControllerSignState::setChangeHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
    QObject::disconnect(&connections_, nullptr, nullptr, nullptr);
    const auto changed = [this] {
        if (handler_)
            handler_();
    };
    for (platform::Label* label : {vc_.subScrollingLabel, vc_.subScrollingLabel2})
        if (label)
            QObject::connect(label, &platform::Label::textChanged, &connections_, changed);
    for (platform::Slider* slider : {vc_.sliderColorText, vc_.sliderColorText2, vc_.textSpeed, vc_.textSpeed2})
        if (slider)
            QObject::connect(slider, &platform::Slider::valueChanged, &connections_, changed);
    if (vc_.matrix)
        QObject::connect(vc_.matrix, &platform::SegmentedControl::selectionChanged, &connections_, changed);
    for (platform::Switch* toggle : {vc_.loop, vc_.vibrate})
        if (toggle)
            QObject::connect(toggle, &platform::Switch::onChanged, &connections_, changed);
    if (vc_.touchButton_)
        QObject::connect(vc_.touchButton_, &platform::View::hiddenChanged, &connections_, changed);
}

} // namespace lumino
