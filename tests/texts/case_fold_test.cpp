// The sort key of UTF-8 names: capital letters of the scripts users name files in made small.
#include <gtest/gtest.h>

#include "texts/case_fold.h"

namespace vartena::texts {
namespace {

TEST(FoldCase, CapitalLettersOfEveryScriptTheBrowserSorts) {
  struct Case {
    const char* name;
    const char* key;
  };
  for (const Case& c : {Case{"ABC xyz", "abc xyz"}, Case{"ОТЧЁТ Ёлка", "отчет елка"}, Case{"ЇЄІҐЎЂ", "їєіґўђ"},
                        Case{"ΑΒΓ Ωω", "αβγ ωω"}, Case{"中文 😀", "中文 😀"}, Case{"\xFF\xC3", "\xFF\xC3"}}) {
    EXPECT_EQ(foldCaseUtf8(c.name), c.key) << c.name;
  }
}

}  // namespace
}  // namespace vartena::texts
