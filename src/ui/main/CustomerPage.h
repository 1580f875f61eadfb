#pragma once
// The customer's details: a page whose tab is not shown; its three groups
// (basic data, sales networks, prices and discounts) wait for content.

#include "ui/main/MainPage.h"

namespace tonvel {

class GroupBar;

class CustomerPage : public MainPage {
  Q_OBJECT
public:
  CustomerPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

private:
  GroupBar* groups_;
};

} // namespace tonvel
