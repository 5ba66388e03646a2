#pragma once

#include "app/gui/components/SelectableListView.h"
#include "packages/Package.h"

#include <string>
#include <vector>

namespace Corvantis::GUI {

// The package list of the package manager's "All" tab: per package its mark,
// "name - repository" and its authors below.
class PackageManagerListView : public Components::SelectableListView<Packages::Package> {
public:
    explicit PackageManagerListView(std::vector<Packages::Package>* packages) : SelectableListView(packages) {}

    // The authors as one line, ", " between them; empty without any.
    static std::string JoinAuthors(const std::vector<std::string>& authors);

protected:
    void drawItem(const Packages::Package& package, bool marked) override;
};

} // namespace Corvantis::GUI
