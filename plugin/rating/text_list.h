// A list of texts that keeps each entry's storage when emptied, so refilling it frame after frame
// allocates nothing once the texts have been seen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TextList {
public:
    // Empties the list; the entries' storage stays for the next fill.
    void clear() { size_ = 0; }
    void push_back(const std::string& text) {
        if (size_ < slots_.size()) {
            slots_[size_].assign(text);
        } else {
            slots_.push_back(text);
        }
        ++size_;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::string& operator[](std::size_t index) const { return slots_[index]; }

private:
    std::vector<std::string> slots_;  // the first size_ are the entries; the rest keep storage
    std::size_t size_ = 0;
};
