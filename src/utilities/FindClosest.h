#pragma once
// Arg-min with a caller-supplied test. compareFunc(element, bound) returns a number when the
// element beats (or, at the function's choice, ties) the current bound; that number becomes the
// bound and the element the best so far. The bound starts at maxValue.
//
//   Flower* nearest = FindClosest::Find(flowers, rangeSqr, [&](Flower* f, float best) {
//       float d = (f->transform()->position() - p).sqrMagnitude();
//       return d < best ? std::optional<float>(d) : std::nullopt;
//   });
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/core/Math.h"
#include "utilities/EmptyValue.h"

class FindClosest {
public:
    // An absent list throws std::invalid_argument. With no best element the result is the empty
    // value: no object for object lists, the zero vector for a list of points.
    template <class T, class Compare>
    static T Find(const std::vector<T>* searchList, float maxValue, Compare&& compareFunc) {
        if (!searchList) throw std::invalid_argument("Search list param can't be null!");
        T best = Pelkin::Utilities::EmptyValue<T>();
        float bound = maxValue;
        for (const T& element : *searchList) {
            std::optional<float> result = compareFunc(element, bound);
            if (result) {
                bound = *result;
                best = element;
            }
        }
        return best;
    }

    template <class T, class Compare>
    static T Find(const std::vector<T>& searchList, float maxValue, Compare&& compareFunc) {
        return Find(&searchList, maxValue, std::forward<Compare>(compareFunc));
    }
};
