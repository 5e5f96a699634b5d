# tests of skills
