#pragma once
// The base of the program's document: data held while the program runs,
// shown by views. Created by the application's document factory.
namespace kit {

class Document {
public:
    virtual ~Document() = default;
    // Runs after the frame and its views were created, before their initial
    // update; false ends the start.
    virtual bool OnNewDocument() { return true; }
};

} // namespace kit
