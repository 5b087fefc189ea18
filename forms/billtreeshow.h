#pragma once
#include "Basictreeshow.h"

// The pick of a material source: only offered nodes are shown, and only a
// leaf can be taken.
class Tfrmbilltreeshow : public TfrmBasictreeshow {
    Q_OBJECT
public:
    using TfrmBasictreeshow::TfrmBasictreeshow;

    void treelistClick() override;
    void treelistDbClick() override;
    void Button1Click() override;

protected:
    void loadtree() override;

private:
    // Closes with OK when the selected node is a leaf.
    void takeleaf();
};
